/*
 * Implements the conversions of ParamValue between its three kinds. ReadInt and ReadFlag parse
 * text for both the As* accessors and ParseParamValue. Each accessor switches on the stored kind;
 * nullopt means the text does not parse. TypeName and ParseTypeName map the same three names both
 * ways.
 */
#include "host/storage/ParamValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host::storage {

namespace {

std::string_view Trim(std::string_view text) {
  // The cast to unsigned char keeps bytes above 127 valid arguments for isspace.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<LONG> ReadInt(std::string_view text) {
  text = Trim(text);
  // from_chars accepts a leading '-' but not '+', so the '+' is removed first. Example: " +42 "
  // trims to "+42", then "42", and reads 42.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  LONG number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text must be consumed, so "12ab" fails. A number outside LONG's range gives an error
  // code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

std::optional<bool> ReadFlag(std::string_view text) {
  // A lowercased copy lets " TRUE " and "False" match.
  std::string lower(Trim(text));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true" || lower == "1")
    return true;
  if (lower == "false" || lower == "0")
    return false;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParamValue::AsString() const {
  switch (GetType()) {
    case Type::String:
      return std::get<std::string>(value_);
    case Type::Int:
      return std::to_string(std::get<LONG>(value_));
    case Type::Flag:
      return std::get<bool>(value_) ? "true" : "false";
  }
  // Reached only for a type outside the enum; the same holds for the other accessors.
  return std::nullopt;
}

std::optional<LONG> ParamValue::AsInt() const {
  switch (GetType()) {
    case Type::String:
      return ReadInt(std::get<std::string>(value_));
    case Type::Int:
      return std::get<LONG>(value_);
    case Type::Flag:
      return std::get<bool>(value_) ? 1 : 0;
  }
  return std::nullopt;
}

std::optional<bool> ParamValue::AsFlag() const {
  switch (GetType()) {
    case Type::String:
      return ReadFlag(std::get<std::string>(value_));
    case Type::Int:
      return std::get<LONG>(value_) != 0;
    case Type::Flag:
      return std::get<bool>(value_);
  }
  return std::nullopt;
}

std::string_view TypeName(ParamValue::Type type) {
  switch (type) {
    case ParamValue::Type::String:
      return "string";
    case ParamValue::Type::Int:
      return "int";
    case ParamValue::Type::Flag:
      return "flag";
  }
  // An unexpected type falls back to the text name.
  return "string";
}

std::optional<ParamValue::Type> ParseTypeName(std::string_view name) {
  if (name == "string")
    return ParamValue::Type::String;
  if (name == "int")
    return ParamValue::Type::Int;
  if (name == "flag")
    return ParamValue::Type::Flag;
  return std::nullopt;
}

std::optional<ParamValue> ParseParamValue(ParamValue::Type type, std::string_view text) {
  switch (type) {
    case ParamValue::Type::String:
      // Any text is a valid string, so this case never fails.
      return ParamValue::String(std::string(text));
    case ParamValue::Type::Int:
      // " 7 " reads as 7, while "7.5" gives nullopt.
      if (const auto number = ReadInt(text))
        return ParamValue::Int(*number);
      return std::nullopt;
    case ParamValue::Type::Flag:
      if (const auto flag = ReadFlag(text))
        return ParamValue::Flag(*flag);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace host::storage
