/*
 * Turns requests and replies into the line-based text of the control socket and back. Encoding
 * writes the verb and then fixed keys in a fixed order. Decoding parses any message into a verb
 * and key-value entries and rejects repeated keys. It then checks the verb and the exact key set,
 * so a missing, unknown or extra key gives nullopt rather than a partly filled value. Numbers are
 * decimal LONG text; flags are only 0 or 1.
 */
#include "host/run/ControlProtocol.h"

#include <charconv>
#include <map>
#include <utility>
#include <vector>

#include "common/text/Escape.h"

namespace host::run {

namespace {

constexpr std::string_view kCommand = "command";
constexpr std::string_view kConfiguration = "configuration";
constexpr std::string_view kOk = "ok";
constexpr std::string_view kError = "error";

using Values = std::map<std::string, std::string, std::less<>>;

// A message: its first line (the verb) and its "key=value" lines in order, values unescaped.
// nullopt when a line is malformed or the text does not end with a line end.
struct Message {
  std::string verb;
  std::vector<std::pair<std::string, std::string>> entries;

  // The entries by key; nullopt when a key repeats.
  std::optional<Values> Unique() const {
    // A map refuses a second emplace of the same key, so "code=1" followed by "code=2" makes the
    // whole message invalid rather than keeping either value.
    Values values;
    for (const auto& [key, value] : entries) {
      if (!values.emplace(key, value).second)
        return std::nullopt;
    }
    return values;
  }
};

std::optional<Message> Parse(std::string_view text) {
  // The trailing line-end check also guarantees that find below always finds a '\n', so end is
  // never npos.
  if (text.empty() || text.back() != '\n')
    return std::nullopt;
  Message message;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      // The first line is the verb whatever it holds, even when empty; the callers reject verbs
      // they do not know.
      message.verb = line;
      first = false;
      continue;
    }
    const std::size_t equals = line.find('=');
    // A line without '=' (an empty line included) or with an empty key invalidates the message. An
    // empty value is kept: "origin=" gives origin "".
    if (equals == std::string_view::npos || equals == 0)
      return std::nullopt;
    auto value = text::UnescapeLine(line.substr(equals + 1));
    // When unescaping yields nothing, the whole message is rejected.
    if (!value)
      return std::nullopt;
    message.entries.emplace_back(line.substr(0, equals), std::move(*value));
  }
  return message;
}

std::optional<LONG> Number(const Values& values, std::string_view key) {
  const auto found = values.find(key);
  if (found == values.end())
    return std::nullopt;
  const std::string& text = found->second;
  LONG value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The value must be wholly digits, with an optional leading '-', and must fit in LONG. "12"
  // gives 12, while "12x", "+12", "" and an out-of-range number give nullopt.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<bool> Flag(const Values& values, std::string_view key) {
  const auto number = Number(values, key);
  // Only 0 and 1 count: "1" is true, "0" false, "2" nullopt.
  if (!number || (*number != 0 && *number != 1))
    return std::nullopt;
  return *number == 1;
}

std::string Line(std::string_view key, std::string_view value) {
  return std::string(key) + '=' + text::EscapeLine(value) + '\n';
}

std::string Refusal(const std::string& message) {
  return std::string(kError) + '\n' + Line("message", message);
}

// The text of a refusal, from a well-formed "error" message; nullopt otherwise.
std::optional<std::string> RefusalText(const Message& message) {
  const auto values = message.Unique();
  // An error message must carry exactly one entry, and it must be named message.
  if (message.verb != kError || !values || values->size() != 1)
    return std::nullopt;
  const auto found = values->find("message");
  if (found == values->end())
    return std::nullopt;
  return found->second;
}

std::optional<OperatorCommand> DecodeCommand(const Values& values) {
  // Five entries, each found below under its own name, means no unknown key can be present.
  if (values.size() != 5)
    return std::nullopt;
  const auto object = Number(values, "object");
  const auto code = Number(values, "code");
  const auto flag = Number(values, "flag");
  const auto relay = Flag(values, "relay");
  const auto origin = values.find("origin");
  if (!object || !code || !flag || !relay || origin == values.end())
    return std::nullopt;
  return OperatorCommand{*object, *code, *flag, origin->second, *relay};
}

std::optional<StoredConfiguration> DecodeConfiguration(const Values& values) {
  if (values.size() != 2)
    return std::nullopt;
  const auto driverType = Number(values, "driver_type");
  const auto argument = Number(values, "argument");
  if (!driverType || !argument)
    return std::nullopt;
  return StoredConfiguration{*driverType, *argument};
}

}  // namespace

std::string EncodeRequest(const OperatorCommand& command) {
  return std::string(kCommand) + '\n' + Line("object", std::to_string(command.objectId)) +
         Line("code", std::to_string(command.code)) + Line("flag", std::to_string(command.flag)) +
         Line("relay", command.relay ? "1" : "0") + Line("origin", command.origin);
}

std::string EncodeRequest(const StoredConfiguration& stored) {
  return std::string(kConfiguration) + '\n' +
         Line("driver_type", std::to_string(stored.driverType)) +
         Line("argument", std::to_string(stored.argument));
}

std::optional<ControlRequest> DecodeRequest(std::string_view text) {
  const auto message = Parse(text);
  // Unique runs before the verb is looked at, so repeated keys reject a message of any verb. An
  // unknown verb leaves request empty.
  const auto values = message ? message->Unique() : std::nullopt;
  if (!values)
    return std::nullopt;
  std::optional<ControlRequest> request;
  if (message->verb == kCommand) {
    if (auto command = DecodeCommand(*values))
      request.emplace(std::in_place_type<OperatorCommand>, std::move(*command));
  } else if (message->verb == kConfiguration) {
    if (const auto stored = DecodeConfiguration(*values))
      request.emplace(std::in_place_type<StoredConfiguration>, *stored);
  }
  return request;
}

std::string EncodeReply(const CommandReply& reply) {
  if (reply.ok)
    return std::string(kOk) + '\n' + Line("handled", reply.handled ? "1" : "0");
  return Refusal(reply.message);
}

std::optional<CommandReply> DecodeReply(std::string_view text) {
  const auto message = Parse(text);
  if (!message)
    return std::nullopt;
  if (message->verb == kOk) {
    const auto values = message->Unique();
    // An ok reply must carry exactly one entry, handled, as 0 or 1.
    const auto handled = values && values->size() == 1 ? Flag(*values, "handled") : std::nullopt;
    if (!handled)
      return std::nullopt;
    return CommandReply{true, *handled, {}};
  }
  // Any verb other than ok is read as a refusal, which RefusalText accepts only for the error
  // verb.
  auto refusal = RefusalText(*message);
  if (!refusal)
    return std::nullopt;
  return CommandReply{false, false, std::move(*refusal)};
}

}  // namespace host::run
