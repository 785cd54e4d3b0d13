/*
 * Serves the driver a numbered event journal that grows on its own. StartFlow's thread takes the
 * next number under mutex_, pushes that single event to the notification port, then waits out the
 * gap unless a stop is requested. Answer reads the same counter to reply to "LastEventID" and
 * "Events:N:M" pulls and passes any other command to StandardReply. Event N is stamped N seconds
 * after kFirstDay, so EventsDocument writes that time and NumberAt maps a stored time back to N.
 */
#include "tests/integration/JournalPeer.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

using namespace std::chrono;

constexpr std::string_view kPull = "Events:";
// The time of event 0; event N is N seconds later.
constexpr sys_days kFirstDay = year{2021} / March / 1;
// Where automation dates count their days from.
constexpr sys_days kAutomationEpoch = year{1899} / December / 30;
constexpr double kSecondsPerDay = 86'400.0;
// A code of its own in the first byte, nothing in the rest.
constexpr std::string_view kRawData = "01000000000000000000000000000000";

// Accepts only text made entirely of digits that fits in 32 bits: "12" gives 12, while "", "12x",
// "-1" and an overflowing value give nullopt.
std::optional<std::uint32_t> Decimal(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// "dd.MM.yyyy hh:mm:ss", as the integration client writes an event's time.
std::string EventTime(std::uint32_t number) {
  // The day part comes from flooring to whole days and the rest is split into hours, minutes and
  // seconds, with no time zone applied. Example: number 90061 is one day and 3661 seconds, so the
  // next day's date with "01:01:01".
  const sys_seconds moment = sys_seconds(kFirstDay) + seconds(number);
  const sys_days day = floor<days>(moment);
  const year_month_day date(day);
  const hh_mm_ss time(moment - day);
  // The formatted text takes 19 characters, well inside the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d:%02d",
                static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

// peer_ is declared after zone_, mutex_ and lastNumber_, so they already exist when Up lets the
// handler run.
JournalPeer::JournalPeer(int zone)
    : zone_(std::to_string(zone)),
      peer_([this](const std::string& command) { return Answer(command); }) {
  peer_.Up();
}

// The flow thread works on this object's counter, so it is joined before the scripted peer goes
// down and before the members are destroyed.
JournalPeer::~JournalPeer() {
  StopFlow();
  peer_.Down();
}

// Assigning to a joinable std::jthread first requests a stop on the old thread and joins it, so a
// second StartFlow ends the running flow before starting another.
void JournalPeer::StartFlow(int notificationPort, std::chrono::milliseconds gap) {
  flow_ = std::jthread([this, notificationPort, gap](std::stop_token stop) {
    // This mutex and condition variable only serve to make the gap interruptible. The predicate is
    // always false, so each wait lasts the full gap unless a stop is requested.
    std::mutex pauseMutex;
    std::condition_variable_any pause;
    while (!stop.stop_requested()) {
      std::uint32_t number = 0;
      {
        std::lock_guard lock(mutex_);
        // Pre-increment from 0 makes the first event number 1, and Answer never sees a number
        // whose event is still unpushed.
        number = ++lastNumber_;
      }
      // A push that fails is not repeated: the driver pulls the event once it is back.
      pyravex::testkit::PostNotification(notificationPort, EventsDocument(number, number));
      std::unique_lock lock(pauseMutex);
      pause.wait_for(lock, stop, gap, [] { return false; });
    }
  });
}

// Does nothing when no flow runs, so tests and the destructor can both call it.
void JournalPeer::StopFlow() {
  if (flow_.joinable()) {
    flow_.request_stop();
    flow_.join();
  }
}

std::uint32_t JournalPeer::LastNumber() const {
  std::lock_guard lock(mutex_);
  return lastNumber_;
}

// A DATE counts days from the automation epoch with the time of day as a fraction. Subtracting
// kFirstDay's day count and scaling by 86400 gives seconds, and rounding absorbs floating error.
// Example: firstDay + 0.5 gives 43200.
std::int64_t JournalPeer::NumberAt(DATE eventTime) {
  const double firstDay = static_cast<double>((kFirstDay - kAutomationEpoch).count());
  return std::llround((eventTime - firstDay) * kSecondsPerDay);
}

pyravex::testkit::PeerReply JournalPeer::Answer(const std::string& command) const {
  const std::uint32_t last = LastNumber();
  if (command == "LastEventID")
    return {200, std::to_string(last)};
  if (!command.starts_with(kPull))
    return pyravex::testkit::StandardReply(command);
  // "Events:N:M": the events numbered above N, at most M of them (0: all).
  const std::string_view arguments = std::string_view(command).substr(kPull.size());
  const std::size_t colon = arguments.find(':');
  const auto after = Decimal(arguments.substr(0, colon));
  const auto limit =
      colon == std::string_view::npos ? std::nullopt : Decimal(arguments.substr(colon + 1));
  if (!after || !limit)
    return {200, "unknown command"};
  // Example: after 5, last 20, limit 10 gives events 6 to 15. A limit of 0, or after at or beyond
  // last, keeps upTo at last, and after 20 with last 20 yields an empty document.
  std::uint32_t upTo = last;
  if (*limit != 0 && *after < last && last - *after > *limit)
    upTo = *after + *limit;
  return {200, EventsDocument(*after + 1, upTo)};
}

std::string JournalPeer::EventsDocument(std::uint32_t first, std::uint32_t last) const {
  // When first is above last, the loop adds nothing and the reply is an empty Events element.
  std::string document = R"(<?xml version="1.0" encoding="utf-8"?><Events>)";
  for (std::uint32_t number = first; number <= last; ++number) {
    document += R"(<event IDEvents=")" + std::to_string(number) + R"(" DT=")" + EventTime(number) +
                R"(" EventRawData=")" + std::string(kRawData) + R"(" IDZones=")" + zone_ + R"("/>)";
  }
  return document + "</Events>";
}
