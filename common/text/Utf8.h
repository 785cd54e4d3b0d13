#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Character-level helpers for UTF-8 text held in std::string. Where the system counts characters
// (a name cut at 255, a title cut at 40) it counts code points, never bytes. All functions are
// pure and safe to call from any thread.
namespace text {

struct Utf8Char {
  char32_t CodePoint;
  std::size_t Length;  // bytes taken by the sequence, 1 to 4
};

// Decodes the character at the start of `text`. Overlong forms, surrogates, values above
// U+10FFFF, stray continuation bytes and truncated sequences give nullopt.
std::optional<Utf8Char> DecodeUtf8Char(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The number of characters; every byte that starts no valid sequence counts as one character, so
// the count never runs past the text whatever it holds.
std::size_t Utf8Length(std::string_view text);

// The first `count` characters of `text` (all of it when shorter). A valid sequence is never cut
// in the middle; invalid bytes count as one character each, as in Utf8Length.
std::string_view Utf8Left(std::string_view text, std::size_t count);

}  // namespace text
