#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// Conversions between UTF-8 (the program's own text) and the 8-bit encodings of the files and
// messages it exchanges, windows-1251 above all. Conversion happens only at those edges. The
// windows-1251 mapping is taken from iconv once and then kept as a read-only table; the other
// encodings open an iconv handle per call. Every function may be called from any thread.
namespace text {

// What becomes of a character that the target encoding cannot hold.
enum class Unmappable {
  Question,    // one "?" in its place, as the Windows converter writes
  XmlCharRef,  // a decimal character reference ("&#8364;"), lossless inside XML text
};

// windows-1251 bytes to UTF-8. Never fails: byte 0x98, the one byte without a character in
// windows-1251, becomes U+0098 (as the Windows converter maps it), and Utf8ToCp1251 writes U+0098
// back as 0x98, so every byte survives a round trip unchanged. The windows-1251 functions throw
// std::runtime_error only when the system's iconv has no windows-1251 (a broken installation).
std::string Cp1251ToUtf8(std::string_view bytes);

// The same conversion into memory the caller provides, for callers that must hand the text to a
// library in a buffer of its own allocation: at least Cp1251ToUtf8Bound(bytes) bytes at `out`.
// Returns the length of the text written there. The bound (three bytes for each byte outside
// ASCII) is found by counting, several bytes at a time, so the bytes are decoded only once.
std::size_t Cp1251ToUtf8Bound(std::string_view bytes);
std::size_t Cp1251ToUtf8(std::string_view bytes, char* out);

// UTF-8 to windows-1251. Each character without a windows-1251 byte is replaced according to
// `policy`; each byte that starts no valid UTF-8 sequence becomes one "?". Neighbouring characters
// are never touched.
std::string Utf8ToCp1251(std::string_view text, Unmappable policy = Unmappable::Question);

// Whether an encoding name (as a document declares it, any letter case) means windows-1251 or
// UTF-8.
bool IsCp1251Name(std::string_view encoding);
bool IsUtf8Name(std::string_view encoding);

// Bytes in any encoding that iconv knows to UTF-8. nullopt when the encoding is unknown or the
// bytes are not valid in it (windows-1251 is always valid, see Cp1251ToUtf8).
std::optional<std::string> DecodeToUtf8(std::string_view bytes, std::string_view encoding);

// UTF-8 to any encoding that iconv knows, replacing what it cannot hold as Utf8ToCp1251 does.
// nullopt only when the encoding is unknown.
std::optional<std::string> EncodeFromUtf8(std::string_view text, std::string_view encoding,
                                          Unmappable policy = Unmappable::Question);

// Orders two UTF-8 texts byte by byte in windows-1251, as the Windows side sorts names.
std::strong_ordering CompareCp1251(std::string_view a, std::string_view b);

}  // namespace text
