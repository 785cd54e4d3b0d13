#include "peer/EventCatalog.h"

#include <array>

namespace peer {

namespace {

// The byte values follow the families that the driver knows: 0x38 for fire and alarm messages of
// panels and their devices, 0x35 for service and guard messages, both bytes 0 for the link to a
// device, whose meaning lies in the description.
constexpr std::array<EventKind, 10> kKinds{{
    {"fire", 0x38, 0x00, "Пожар"},
    {"alarm", 0x38, 0x02, "Тревога"},
    {"attention", 0x38, 0x04, "Внимание"},
    {"malfunction", 0x35, 0x00, "Неисправность"},
    {"guard-on", 0x35, 0x20, "Постановка на охрану"},
    {"guard-off", 0x35, 0x22, "Снятие с охраны"},
    {"reset-fire", 0x35, 0x24, "Сброс пожара"},
    {"reset-alarm", 0x35, 0x26, "Сброс тревоги"},
    {"link-lost", 0x00, 0x00, "Потеря связи с прибором"},
    {"link-restored", 0x00, 0x00, "Соединение с прибором восстановлено"},
}};

}  // namespace

std::span<const EventKind> EventKinds() {
  return kKinds;
}

const EventKind* FindEventKind(std::string_view name) {
  for (const EventKind& kind : kKinds)
    if (kind.Name == name)
      return &kind;
  return nullptr;
}

}  // namespace peer
