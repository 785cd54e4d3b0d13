/*
 * Maps raw FireSec zone-parameter and device-property names to the captions shown on the platform,
 * using two fixed tables whose rows each give a caption, a value rule and a visibility. A lookup
 * scans its table for an exact, case-sensitive name match, and ApplyRule then turns the raw value
 * into its shown text. Zones and devices differ only when no row matches: a zone parameter passes
 * through raw and invisible, while a device property yields nullopt and the caller decides.
 * Nothing is stored between calls.
 */
#include "configurator/rubezh/reader/ParamVocabulary.h"

#include <array>

#include "common/text/Decimal.h"
#include "common/text/GuidText.h"

namespace rubezh {

namespace {

// How a raw value becomes the shown value.
enum class ValueRule {
  AsRead,
  ZeroNoElseYes,    // "0" gives "Нет", anything else "Да"
  ZeroYesElseNo,    // "0" gives "Да", anything else "Нет"
  MinusOneDrops,    // as read, but "-1" (not read from the device) drops the parameter
  GuardZoneType,    // 0, 2, 3 are named; other numbers stay raw
  ExitRestoreType,  // "0" resets the timer, anything else resumes it
  ZoneType,         // "0" fire zone, anything else security zone
  ControlType,      // "0" not controlled, anything else switched on/off
  WithoutBraces,    // a GUID with its braces removed
};

struct VocabularyEntry {
  std::string_view RawName;
  std::string_view Caption;
  ValueRule Rule;
  bool Visible;
};

// Zone rows; each raw name appears once, so the first match is the only one.
constexpr std::array<VocabularyEntry, 9> kZoneVocabulary = {{
    {"FireDeviceCount", "Кол-во извещателей для сработки", ValueRule::AsRead, true},
    {"Skipped", "Тихая тревога", ValueRule::ZeroNoElseYes, true},
    {"GuardZoneType", "Вид зоны", ValueRule::GuardZoneType, true},
    {"ExitRestoreType", "При возобновлении запуска", ValueRule::ExitRestoreType, true},
    {"EnableExitTime", "Включить отсчёт времени эвакуации", ValueRule::ZeroNoElseYes, true},
    {"AutoSet", "Автоперевзятие, сек", ValueRule::AsRead, true},
    {"Delay", "Входная/выходная задержка, сек", ValueRule::AsRead, true},
    {"ExitTime", "Время эвакуации, сек", ValueRule::AsRead, true},
    {"ZoneType", "Назначение зоны", ValueRule::ZoneType, true},
}};

// Device rows; only the identifier row is hidden, and its value loses its braces, so "{1-2}"
// becomes "1-2".
constexpr std::array<VocabularyEntry, 12> kDeviceVocabulary = {{
    {"AllowControl", "Разрешить управление", ValueRule::ZeroNoElseYes, true},
    {"Config$SerialNum", "Заводской номер", ValueRule::MinusOneDrops, true},
    {"Config$SoftVersion", "Версия микропрограммы", ValueRule::MinusOneDrops, true},
    {"Config$DBVersion", "Версия БД", ValueRule::AsRead, true},
    {"Config$TempLimit", "Порог температуры", ValueRule::AsRead, true},
    {"Config$FireTwoOn", "Задержка \"Пожар-2\", с", ValueRule::AsRead, true},
    {"Config$BaudRate", "Скорость, бит/с", ValueRule::AsRead, true},
    {"ControlType", "Управление", ValueRule::ControlType, true},
    {"IPAddr", "Адрес", ValueRule::AsRead, true},
    {"Address", "Внутренний адрес", ValueRule::AsRead, true},
    {"NotUsed", "Подключен", ValueRule::ZeroYesElseNo, true},
    {kDeviceGuidProperty, "GUID", ValueRule::WithoutBraces, false},
}};

// The comparison with "0" is exact: "00", " 0" and an empty value all take the other text.
std::string_view ZeroOrElse(std::string_view value, std::string_view zero, std::string_view other) {
  return value == "0" ? zero : other;
}

std::string ApplyRule(ValueRule rule, std::string_view value) {
  switch (rule) {
    case ValueRule::AsRead:
      return std::string(value);
    case ValueRule::ZeroNoElseYes:
      return std::string(ZeroOrElse(value, "Нет", "Да"));
    case ValueRule::ZeroYesElseNo:
      return std::string(ZeroOrElse(value, "Да", "Нет"));
    case ValueRule::MinusOneDrops:
      // The empty string is the drop signal; any other value, "-10" included, passes unchanged.
      return value == "-1" ? std::string() : std::string(value);
    case ValueRule::GuardZoneType:
      // Text that does not parse counts as 0, so "abc" or an empty value shows "Обычная", while
      // "1" or "5" stays raw.
      switch (text::ParseDecimal(value).value_or(0)) {
        case 0:
          return "Обычная";
        case 2:
          return "С задержкой входа/выхода";
        case 3:
          return "Без права снятия";
        default:
          return std::string(value);
      }
    case ValueRule::ExitRestoreType:
      return std::string(ZeroOrElse(value, "Сбрасывать таймер", "Возобновлять таймер"));
    case ValueRule::ZoneType:
      return std::string(ZeroOrElse(value, "Пожарная", "Охранная"));
    case ValueRule::ControlType:
      return std::string(ZeroOrElse(value, "Не управляется", "Включение/отключение"));
    case ValueRule::WithoutBraces:
      return text::StripGuidBraces(value);
  }
  // Reached only for a value outside the enumerators, which then passes through unchanged.
  return std::string(value);
}

// A linear scan that returns the first exact, case-sensitive match, or null; the pointer refers
// into the static table.
template <std::size_t N>
const VocabularyEntry* Find(const std::array<VocabularyEntry, N>& vocabulary,
                            std::string_view rawName) {
  for (const VocabularyEntry& entry : vocabulary)
    if (entry.RawName == rawName)
      return &entry;
  return nullptr;
}

}  // namespace

TranslatedParam TranslateZoneParam(std::string_view name, std::string_view value) {
  const VocabularyEntry* entry = Find(kZoneVocabulary, name);
  // An unknown name keeps its raw text and is hidden: "Foo"="1" stays "Foo"="1", invisible.
  if (!entry)
    return {name, std::string(value), false};
  return {entry->Caption, ApplyRule(entry->Rule, value), entry->Visible};
}

std::optional<TranslatedParam> TranslateDeviceProperty(std::string_view name,
                                                       std::string_view value) {
  const VocabularyEntry* entry = Find(kDeviceVocabulary, name);
  if (!entry)
    return std::nullopt;
  // A known name always yields a result, even when its rule empties the value, as
  // "Config$SerialNum"="-1" does.
  return TranslatedParam{entry->Caption, ApplyRule(entry->Rule, value), entry->Visible};
}

}  // namespace rubezh
