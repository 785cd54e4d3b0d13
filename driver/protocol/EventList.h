#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "common/log/DateTimeText.h"

namespace pyravex {

class NotificationTarget;

// The FireSec event journal, pushed ("Events" notification) or pulled (the reply to an "Events:"
// command): every "event" child of `root` with "IDEvents", "DT" and "EventRawData" becomes a host
// event for its zone (when it names a known one) and for its device (which may be unknown), with
// the code composed from two bytes of its raw data and the item's type code. "EventDesc" texts
// that report the loss or the return of the link to a device act on the target (state 2
// everywhere, a state request). Once an event has been posted, the target's LastMesID moves to its
// number and is persisted, so that LastMesID never passes an event the host has not taken.
//
// Processed as one block: a failure (an "IDEvents" that is not a number, a host call) ends the
// list with a diagnostic, keeping what was done before. Returns false when a host call failed: the
// events from that one on are not in the journal and LastMesID stays before them, so pulling the
// journal from LastMesID brings them again. An "IDEvents" that is not a number returns true: a
// pull would bring the same text. Never throws. Any thread.
bool ParseEvents(NotificationTarget& target, const pugi::xml_node& root);

// "dd.MM.yyyy hh:mm:ss" (two-digit day, month, hour, minute and second, four-digit year, 24-hour
// clock) as a valid local date and time; nullopt for any other text.
std::optional<logging::LocalDateTime> ParseEventTime(std::string_view text);

// The two bytes of "EventRawData" that make an event code: characters 1-2 and 16-17, each read as
// a hexadecimal pair. A pair the text does not reach, or that is not two hexadecimal digits, gives
// 0.
struct EventCodeBytes {
  std::uint8_t First = 0;
  std::uint8_t Second = 0;
};
EventCodeBytes ReadEventCodeBytes(std::string_view rawData);

}  // namespace pyravex
