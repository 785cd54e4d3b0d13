/*
 * Answers the driver's text commands from the model, publishes any changes through the sink, and
 * returns a plain or XML reply. Handle tests exact names first, then prefixes, and hands the
 * remainder to Guard or Events. Those parse decimal arguments and map model outcomes to fixed
 * reply strings.
 */
#include "peer/CommandHandler.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace peer {

namespace {

constexpr std::string_view kGuardSet = "Zone:Guard:Set:";
constexpr std::string_view kGuardUnset = "Zone:Guard:Unset:";
constexpr std::string_view kEvents = "Events:";

constexpr std::string_view kOk = "ok";
constexpr std::string_view kNotGuardZone = "is not guard zone";
constexpr std::string_view kUnknownZone = "unknown zone";
constexpr std::string_view kUnknownCommand = "unknown command";

// Only plain decimal digits, as the driver writes numbers; anything else is no number.
template <class Number>
std::optional<Number> Decimal(std::string_view text) {
  Number value{};
  // from_chars accepts a leading '-' for signed types, so the first character must be a digit;
  // "-3" gives nullopt.
  if (text.empty() || text.front() < '0' || text.front() > '9')
    return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used and fit Number. "12a" stops early, and a value beyond the type's
  // range fails; both give nullopt.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

CommandReply Text(std::string_view text) {
  return {std::string(text), false};
}

}  // namespace

CommandReply CommandHandler::Handle(std::string_view command) {
  if (command == "Ping")
    return Text("Pong");
  if (command == "ResetFire" || command == "ResetAlarm") {
    const ResetKind kind = command == "ResetFire" ? ResetKind::Fire : ResetKind::Alarm;
    // The reset's changes are published whatever they are, before "ok" is returned.
    sink_.Publish(model_.Apply(ResetStep{kind}));
    return Text(kOk);
  }
  if (command.starts_with(kGuardSet))
    return Guard(command.substr(kGuardSet.size()), true);
  if (command.starts_with(kGuardUnset))
    return Guard(command.substr(kGuardUnset.size()), false);
  if (command == "DeviceRegistry")
    return {writer_.DeviceRegistry(model_.Catalog()), true};
  if (command == "LastEventID")
    return Text(std::to_string(model_.LastEventNumber()));
  if (command.starts_with(kEvents))
    return Events(command.substr(kEvents.size()));
  if (command == "States")
    return {writer_.StatesSnapshot(model_.DeviceStates()), true};
  if (command == "ZoneStates")
    return {writer_.ZoneStatesSnapshot(model_.ZoneStates()), true};
  return Text(kUnknownCommand);
}

CommandReply CommandHandler::Guard(std::string_view zoneText, bool armed) {
  const auto zone = Decimal<int>(zoneText);
  if (!zone)
    return Text(kUnknownZone);
  ModelChanges changes;
  // SetGuard fills changes; they are published only on Done and only when not empty.
  switch (model_.SetGuard(*zone, armed, changes)) {
    case GuardOutcome::UnknownZone:
      return Text(kUnknownZone);
    case GuardOutcome::NotGuardZone:
      return Text(kNotGuardZone);
    case GuardOutcome::Done:
      break;
  }
  if (!changes.Empty())
    sink_.Publish(changes);
  return Text(kOk);
}

CommandReply CommandHandler::Events(std::string_view arguments) {
  // Splits at the first colon. "Events:10:5" gives after 10 and limit 5, while "Events:10", with
  // no colon, leaves limit empty and answers "unknown command".
  const std::size_t colon = arguments.find(':');
  const auto after = Decimal<std::uint32_t>(arguments.substr(0, colon));
  const auto limit = colon == std::string_view::npos
                         ? std::nullopt
                         : Decimal<std::size_t>(arguments.substr(colon + 1));
  if (!after || !limit)
    return Text(kUnknownCommand);
  return {writer_.Events(model_.EventsAfter(*after, *limit)), true};
}

}  // namespace peer
