#include "host/cli/JsonWriter.h"

#include <cstdio>

namespace host::cli {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte without a size check, so `text` must not be empty; Quoted calls this only
  // when a byte remains.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The allowed range of the second byte, narrowed below for leads whose full range would allow
  // overlong or out-of-range forms.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80)
    return 1;
  // Leads 0xC0 and 0xC1 would only encode overlong two-byte forms, and leads 0xF5 and above are
  // rejected in the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0, a second byte below 0xA0 would encode a code point that fits in two bytes.
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // 0xF0 needs 0x90 or above to avoid an overlong form, and 0xF4 needs at most 0x8F to stay at
    // or below U+10FFFF.
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (text.size() < length)
    return 0;
  if (byte(1) < low || byte(1) > high)
    return 0;
  // Example: E2 82 AC gives length 3, with 0x82 in 0x80–0xBF and 0xAC as a continuation byte, so 3
  // is returned.
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF)
      return 0;
  }
  return length;
}

}  // namespace

void JsonWriter::Separate() {
  // A value right after a key takes no comma, because Key already wrote one if it was needed.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // At the top level, with no container open, nothing is separated.
  if (!first_.empty()) {
    if (!first_.back())
      out_ << ',';
    first_.back() = false;
  }
}

void JsonWriter::Quoted(std::string_view text) {
  out_ << '"';
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c == '"' || c == '\\') {
      out_ << '\\' << static_cast<char>(c);
    } else if (c == '\n') {
      out_ << "\\n";
    } else if (c == '\r') {
      out_ << "\\r";
    } else if (c == '\t') {
      out_ << "\\t";
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out_ << escaped;
    } else if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text);
      if (length == 0) {
        out_ << "\\ufffd";
        text.remove_prefix(1);
        continue;
      }
      out_ << text.substr(0, length);
      text.remove_prefix(length);
      continue;
    } else {
      out_ << static_cast<char>(c);
    }
    text.remove_prefix(1);
  }
  out_ << '"';
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ << '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  // Needs a matching Begin; popping with no open container is undefined.
  first_.pop_back();
  out_ << '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ << '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  first_.pop_back();
  out_ << ']';
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  Separate();
  Quoted(name);
  out_ << ':';
  // Tells the next Separate to write no comma between the key and its value.
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Separate();
  Quoted(text);
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t number) {
  Separate();
  out_ << number;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool flag) {
  Separate();
  out_ << (flag ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ << "null";
  return *this;
}

}  // namespace host::cli
