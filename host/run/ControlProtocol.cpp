#include "host/run/ControlProtocol.h"

#include <charconv>
#include <map>

#include "common/text/Escape.h"

namespace host::run {

namespace {

constexpr std::string_view kCommand = "command";
constexpr std::string_view kOk = "ok";
constexpr std::string_view kError = "error";

// A message: its first line (the verb) and its "key=value" lines, values unescaped. nullopt when a
// line is malformed, a key repeats or the text does not end with a line end.
struct Message {
  std::string verb;
  std::map<std::string, std::string, std::less<>> values;
};

std::optional<Message> Parse(std::string_view text) {
  if (text.empty() || text.back() != '\n')
    return std::nullopt;
  Message message;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      message.verb = line;
      first = false;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
      return std::nullopt;
    auto value = text::UnescapeLine(line.substr(equals + 1));
    if (!value || !message.values.emplace(line.substr(0, equals), std::move(*value)).second)
      return std::nullopt;
  }
  return message;
}

std::optional<LONG> Number(const Message& message, std::string_view key) {
  const auto found = message.values.find(key);
  if (found == message.values.end())
    return std::nullopt;
  const std::string& text = found->second;
  LONG value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<bool> Flag(const Message& message, std::string_view key) {
  const auto number = Number(message, key);
  if (!number || (*number != 0 && *number != 1))
    return std::nullopt;
  return *number == 1;
}

std::string Line(std::string_view key, std::string_view value) {
  return std::string(key) + '=' + text::EscapeLine(value) + '\n';
}

}  // namespace

std::string EncodeRequest(const OperatorCommand& command) {
  return std::string(kCommand) + '\n' + Line("object", std::to_string(command.objectId)) +
         Line("code", std::to_string(command.code)) + Line("flag", std::to_string(command.flag)) +
         Line("relay", command.relay ? "1" : "0") + Line("origin", command.origin);
}

std::optional<OperatorCommand> DecodeRequest(std::string_view text) {
  const auto message = Parse(text);
  if (!message || message->verb != kCommand || message->values.size() != 5)
    return std::nullopt;
  const auto object = Number(*message, "object");
  const auto code = Number(*message, "code");
  const auto flag = Number(*message, "flag");
  const auto relay = Flag(*message, "relay");
  const auto origin = message->values.find("origin");
  if (!object || !code || !flag || !relay || origin == message->values.end())
    return std::nullopt;
  return OperatorCommand{*object, *code, *flag, origin->second, *relay};
}

std::string EncodeReply(const CommandReply& reply) {
  if (reply.ok)
    return std::string(kOk) + '\n' + Line("handled", reply.handled ? "1" : "0");
  return std::string(kError) + '\n' + Line("message", reply.message);
}

std::optional<CommandReply> DecodeReply(std::string_view text) {
  const auto message = Parse(text);
  if (!message || message->values.size() != 1)
    return std::nullopt;
  if (message->verb == kOk) {
    const auto handled = Flag(*message, "handled");
    if (!handled)
      return std::nullopt;
    return CommandReply{true, *handled, {}};
  }
  const auto found = message->values.find("message");
  if (message->verb != kError || found == message->values.end())
    return std::nullopt;
  return CommandReply{false, false, found->second};
}

}  // namespace host::run
