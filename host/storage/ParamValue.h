#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/com/Types.h"

namespace host::storage {

// A named value of a node: text, a 32-bit integer or a flag, as IBParams sets it.
//
// A value is read back with the type it was stored with. Read as another type it is converted
// when the conversion is exact, else the caller's default is returned:
//   as text:    an integer in decimal, a flag as "true" or "false";
//   as integer: a flag as 1 or 0, a text holding a decimal 32-bit integer (spaces around it
//               allowed);
//   as flag:    an integer as (value != 0), a text "true"/"1" or "false"/"0" (any case).
// Setting a value with another type replaces both the value and its type.
class ParamValue {
 public:
  enum class Type { String, Int, Flag };

  static ParamValue String(std::string text) { return ParamValue(std::move(text)); }
  static ParamValue Int(LONG number) { return ParamValue(number); }
  static ParamValue Flag(bool flag) { return ParamValue(flag); }

  Type GetType() const { return static_cast<Type>(value_.index()); }

  std::optional<std::string> AsString() const;
  std::optional<LONG> AsInt() const;
  std::optional<bool> AsFlag() const;

  friend bool operator==(const ParamValue&, const ParamValue&) = default;

 private:
  explicit ParamValue(std::string text) : value_(std::in_place_index<0>, std::move(text)) {}
  explicit ParamValue(LONG number) : value_(std::in_place_index<1>, number) {}
  explicit ParamValue(bool flag) : value_(std::in_place_index<2>, flag) {}

  std::variant<std::string, LONG, bool> value_;  // order matches Type
};

// "string", "int", "flag": the names the database and the command line use.
std::string_view TypeName(ParamValue::Type type);
std::optional<ParamValue::Type> ParseTypeName(std::string_view name);

// Reads `text` as a value of `type` with the conversions above; nullopt when it does not read.
std::optional<ParamValue> ParseParamValue(ParamValue::Type type, std::string_view text);

using ParamMap = std::map<std::string, ParamValue>;

}  // namespace host::storage
