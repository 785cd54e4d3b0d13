#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace host::cli {

// Writes compact JSON to a stream. Texts are UTF-8; quotes, backslashes and control characters
// are escaped, and byte sequences that are not UTF-8 become U+FFFD, so the output is always valid
// JSON. The caller nests Begin/End calls correctly and gives a Key before each object member.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view text);
  JsonWriter& Int(std::int64_t number);
  JsonWriter& Bool(bool flag);
  JsonWriter& Null();

 private:
  // Writes the comma before a value or key when it is not the first of its container.
  void Separate();
  void Quoted(std::string_view text);

  std::ostream& out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace host::cli
