/*
 * Turns FireSec event lists into host events. ParseEvents takes the target's current registry once
 * and then handles each complete "event" element. It reads the event's number, and builds an
 * EventPoster that parses the time and the two code bytes. It then posts for the named zone and
 * device, and persists and sets LastMesID. Helpers parse the "dd.MM.yyyy hh:mm:ss" time and the
 * hexadecimal pairs of "EventRawData"; a failure inside the protected block ends the list.
 */
#include "driver/protocol/EventList.h"

#include <array>
#include <charconv>
#include <chrono>
#include <memory>
#include <string>

#include "common/text/Decimal.h"
#include "common/text/GuidText.h"
#include "driver/protocol/AutomationDate.h"
#include "driver/protocol/DriverErrors.h"
#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/ProtectedBlock.h"
#include "driver/protocol/StateVocabulary.h"

namespace pyravex {
namespace {

constexpr const char* kEventListFailure = "Ошибка в разборе событий. Код ошибки ";
constexpr std::string_view kLinkToDeviceLost = "Потеря связи с прибором";
constexpr std::string_view kLinkToDeviceBack = "Соединение с прибором восстановлено";
constexpr LONG kLinkToDeviceLostCode = 121;
constexpr LONG kLinkToDeviceBackCode = 376;
constexpr LONG kNoObject = -1;

// Where the device of an event is named, in order of preference.
constexpr std::array<const char*, 4> kDeviceAttributes{"IDDevices", "IDDevicesSource", "IDDevice",
                                                       "IDDeviceSource"};

// Zero-based positions of the two pairs of hexadecimal digits in "EventRawData".
constexpr std::size_t kFirstBytePosition = 0;
constexpr std::size_t kSecondBytePosition = 15;

// For example, "1F" at the position gives 31. "1G", a sign, or a text shorter than position + 2
// gives 0.
std::uint8_t HexPair(std::string_view rawData, std::size_t position) {
  if (rawData.size() < position + 2)
    return 0;
  const std::string_view pair = rawData.substr(position, 2);
  unsigned value = 0;
  // The end check makes a pair with only one hex digit, such as "A-", read as 0 rather than 10.
  const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, value, 16);
  if (error != std::errc() || end != pair.data() + 2)
    return 0;
  return static_cast<std::uint8_t>(value);
}

// The caller guarantees that position + count lies within `text`; ParseEventTime checks the length
// first.
std::optional<int> Digits(std::string_view text, std::size_t position, std::size_t count) {
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The device the event names: the first of kDeviceAttributes present and not empty.
std::string EventDeviceUid(const pugi::xml_node& event) {
  // Earlier names win: an event with both "IDDevices" and "IDDevice" set uses "IDDevices".
  for (const char* name : kDeviceAttributes) {
    const std::string_view value = event.attribute(name).as_string();
    if (!value.empty())
      return text::StripGuidBraces(value);
  }
  return {};
}

// One event, posted for one item (a zone, a device, or none).
class EventPoster {
 public:
  EventPoster(NotificationTarget& target, const pugi::xml_node& event)
      : target_(target),
        bytes_(ReadEventCodeBytes(event.attribute("EventRawData").as_string())),
        description_(event.attribute("EventDesc")) {
    // The time and the bytes are read once here and shared by the zone post and the device post of
    // one event. An unreadable "DT" falls back to the moment the event is processed.
    const std::optional<logging::LocalDateTime> time =
        ParseEventTime(event.attribute("DT").as_string());
    time_ = time ? ToAutomationDate(*time) : NowAsAutomationDate();
  }

  void PostFor(const TDevItem* item) {
    // An unknown item gives kNoObject, so no event is posted for it, but the link texts below
    // still act on the target.
    const LONG objectId = item ? item->ObjectId : kNoObject;
    LONG code =
        ComposeEventCode(bytes_.First, bytes_.Second, item ? DeviceTypeCode(item->TypeGuid) : 0);
    // An event without a code of its own may still say that the link to a device changed. The
    // target acts on it even when the item is unknown, once for every item the event names.
    if (code == 0 && description_) {
      const std::string_view text = description_.as_string();
      if (text == kLinkToDeviceLost) {
        code = kLinkToDeviceLostCode;
        target_.MarkAllNoLink();
        target_.RequestStates();
      } else if (text == kLinkToDeviceBack) {
        code = kLinkToDeviceBackCode;
        target_.RequestStates();
      }
    }
    // A negative composed code also suppresses the post.
    if (objectId >= 0 && code >= 0)
      target_.PostEvent(objectId, code, time_);
  }

 private:
  NotificationTarget& target_;
  const EventCodeBytes bytes_;
  const pugi::xml_attribute description_;
  DATE time_ = 0;
};

std::int32_t EventNumber(const pugi::xml_node& event) {
  const std::string_view number = event.attribute("IDEvents").as_string();
  const std::optional<std::int32_t> parsed = text::ParseDecimal(number);
  if (!parsed)
    throw NumberFormatError("'" + std::string(number) + "' is not an event number");
  return *parsed;
}

void PostEvent(NotificationTarget& target, const EquipmentRegistry& registry,
               const pugi::xml_node& event) {
  // The zone goes first, then the device. An event that names a known zone calls PostFor twice, so
  // a link text can act twice.
  EventPoster poster(target, event);
  if (const pugi::xml_attribute zone = event.attribute("IDZones")) {
    if (const TDevItem* item = registry.FindZone(zone.as_string()))
      poster.PostFor(item);
  }
  // The device is looked up by its uid with the braces stripped; an absent or unknown uid gives
  // nullptr.
  poster.PostFor(registry.FindDevice(EventDeviceUid(event)));
}

}  // namespace

bool ParseEvents(NotificationTarget& target, const pugi::xml_node& root) {
  // False only from the first host call of an event until its number has been persisted.
  bool stored = true;
  RunProtected(kEventListFailure, [&] {
    // The registry is held for the whole list. A registry swapped in by a reload during the loop
    // does not change which items this list resolves to.
    const std::shared_ptr<const EquipmentRegistry> registry = target.Registry();
    for (const pugi::xml_node& event : root.children("event")) {
      if (!event.attribute("IDEvents") || !event.attribute("DT") ||
          !event.attribute("EventRawData"))
        continue;
      // A non-numeric number throws before `stored` is cleared, so such a list returns true.
      const std::int32_t number = EventNumber(event);
      stored = false;
      PostEvent(target, *registry, event);
      // The number is persisted before it is set in memory. When saving throws, the in-memory
      // LastMesID stays at the previous event.
      target.SaveLastMesID(number);
      target.SetLastMesID(number);
      stored = true;
    }
  });
  return stored;
}

std::optional<logging::LocalDateTime> ParseEventTime(std::string_view text) {
  // dd.MM.yyyy hh:mm:ss
  constexpr std::string_view kPattern = "00.00.0000 00:00:00";
  // Only the separator positions are checked here; the digit positions are checked by Digits
  // below.
  if (text.size() != kPattern.size())
    return std::nullopt;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    if (kPattern[i] != '0' && text[i] != kPattern[i])
      return std::nullopt;
  }
  const auto day = Digits(text, 0, 2), month = Digits(text, 3, 2), year = Digits(text, 6, 4),
             hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!day || !month || !year || !hour || !minute || !second)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Digits alone accepts any two-digit value, so this check rejects cases such as day 31 in month
  // 02, month 13 or hour 24.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  logging::LocalDateTime moment;
  moment.year = *year;
  moment.month = *month;
  moment.day = *day;
  moment.hour = *hour;
  moment.minute = *minute;
  moment.second = *second;
  return moment;
}

EventCodeBytes ReadEventCodeBytes(std::string_view rawData) {
  return {HexPair(rawData, kFirstBytePosition), HexPair(rawData, kSecondBytePosition)};
}

}  // namespace pyravex
