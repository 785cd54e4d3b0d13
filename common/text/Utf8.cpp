/*
 * Decodes UTF-8 one code point at a time and builds validation, counting and prefix cutting on
 * that decoder. DecodeUtf8Char alone judges a sequence. StepLength turns its failure into a
 * one-byte step, so Utf8Length and Utf8Left always advance and agree on what one character is.
 */
#include "common/text/Utf8.h"

namespace text {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Bytes taken by the character at the start of `text`: the sequence length when it is valid,
// else 1 (the offending byte alone).
std::size_t StepLength(std::string_view text) {
  const auto decoded = DecodeUtf8Char(text);
  return decoded ? decoded->Length : 1;
}

}  // namespace

std::optional<Utf8Char> DecodeUtf8Char(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80)
    return Utf8Char{lead, 1};

  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  // The lead byte's high bits give the sequence length and keep its payload bits. minimum is the
  // smallest code point that needs that length, and it is used below to reject overlong forms.
  // Example: C3 A9 gives length 2 and payload 0x03, then (0x03 << 6) | 0x29 = 0xE9; C0 80 decodes
  // to 0, which is below 0x80 and so rejected.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop so that no continuation byte is read past the end of the text.
  if (text.size() < length)
    return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(byte))
      return std::nullopt;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF)
    return std::nullopt;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
    return std::nullopt;
  return Utf8Char{codePoint, length};
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    // ASCII runs dominate in the documents this checks; skip them without decoding.
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const auto decoded = DecodeUtf8Char(text);
    if (!decoded)
      return false;
    text.remove_prefix(decoded->Length);
  }
  return true;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    text.remove_prefix(StepLength(text));
    ++count;
  }
  return count;
}

std::string_view Utf8Left(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  // The loop also stops at the end of the text, so a count above the length returns the whole
  // text.
  for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken)
    offset += StepLength(text.substr(offset));
  return text.substr(0, offset);
}

}  // namespace text
