#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace peer {

// A kind of journal event the simulator can write: the two bytes of its raw data that the driver
// composes the host event code from, and the description it carries. The driver gives two
// descriptions a meaning of their own: "Потеря связи с прибором" and "Соединение с прибором
// восстановлено", which come with both bytes 0.
struct EventKind {
  std::string_view Name;    // as a scenario names it
  std::uint8_t ClassByte;   // first byte of the raw data
  std::uint8_t DetailByte;  // sixth byte of the raw data
  std::string_view Description;
};

// Every kind, in a fixed order (for help texts and the random generator).
std::span<const EventKind> EventKinds();

// The kind of that name; nullptr when there is none.
const EventKind* FindEventKind(std::string_view name);

}  // namespace peer
