#include "common/text/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/text/Utf8.h"

namespace text {

namespace {

constexpr std::string_view kUtf8Unassigned = "\xC2\x98";  // U+0098

// Owns one iconv conversion descriptor; used by one call on one thread.
class IconvHandle {
 public:
  IconvHandle(std::string_view to, std::string_view from)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~IconvHandle() {
    if (IsOpen())
      iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

// Converts `input` with `cd`, appending to `output`. At a sequence that iconv rejects (invalid,
// unmappable or truncated at the end) `onInvalid(rest, output)` appends a replacement and returns
// the number of input bytes it stands for; 0 gives up and makes the call return false.
template <class OnInvalid>
bool Convert(iconv_t cd, std::string_view input, std::string& output, OnInvalid onInvalid) {
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  output.reserve(output.size() + input.size() + 16);
  while (inLeft > 0) {
    const std::size_t used = output.size();
    output.resize(used + inLeft * 2 + 16);
    char* out = output.data() + used;
    std::size_t outLeft = output.size() - used;
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    output.resize(output.size() - outLeft);
    if (result != static_cast<std::size_t>(-1) || error == E2BIG)
      continue;
    if (error != EILSEQ && error != EINVAL)
      return false;
    const std::size_t consumed = onInvalid(std::string_view(in, inLeft), output);
    if (consumed == 0)
      return false;
    in += consumed;
    inLeft -= consumed;
  }
  // Stateful encodings end with a shift back to their initial state.
  char flush[16];
  char* out = flush;
  std::size_t outLeft = sizeof flush;
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
    return false;
  output.append(flush, out);
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// The replacement for a character that the target encoding cannot hold, or for an invalid byte.
// Returns the input bytes it stands for.
std::size_t ReplaceUnmappable(std::string_view rest, std::string& output, Unmappable policy) {
  const auto decoded = DecodeUtf8Char(rest);
  if (!decoded) {
    output += '?';
    return 1;
  }
  if (policy == Unmappable::XmlCharRef) {
    output += "&#" + std::to_string(static_cast<std::uint32_t>(decoded->CodePoint)) + ';';
  } else {
    output += '?';
  }
  return decoded->Length;
}

// UTF-8 with each invalid byte replaced by "?"; the checked text is copied unchanged.
std::string SanitizedUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = DecodeUtf8Char(text);
    const std::size_t length = decoded ? decoded->Length : 1;
    if (decoded)
      result.append(text.substr(0, length));
    else
      result += '?';
    text.remove_prefix(length);
  }
  return result;
}

// Eight bytes read as one word, and the bits of a word that mark bytes outside ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// How many of a word's eight bytes lie outside ASCII: each byte's high bit moved to its lowest
// bit, and the eight summed into the top byte by one multiplication (a portable build has no
// population count instruction).
std::size_t HighByteCount(std::uint64_t word) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
  return static_cast<std::size_t>((((word & kHighBits) >> 7) * kEveryByte) >> 56);
}

// The length of the leading run of ASCII bytes, eight bytes at a time where it can.
std::size_t AsciiPrefixLength(std::string_view text) {
  std::size_t length = 0;
  while (length + 8 <= text.size() && !(Word(text.data() + length) & kHighBits))
    length += 8;
  while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80)
    ++length;
  return length;
}

// The upper half of windows-1251 as iconv maps it, taken once per process on first use, so the
// bulk conversions of large documents run from a table instead of one iconv step per byte. The
// lower half is ASCII. Immutable after construction, so any thread may use it.
class Cp1251Table {
 public:
  static const Cp1251Table& Instance() {
    static const Cp1251Table table;
    return table;
  }

  // Writes the character of an upper-half byte at `out` and returns the end of what it wrote.
  // Three bytes are stored whatever the character's length (every windows-1251 character lies in
  // the Basic Multilingual Plane), so that the copy has a fixed size.
  char* AppendUtf8(unsigned char byte, char* out) const {
    const Entry& entry = upper_[byte - 0x80];
    std::memcpy(out, entry.Utf8, kMaxUtf8Length);
    return out + entry.Utf8Length;
  }

  std::optional<unsigned char> FromCodePoint(char32_t codePoint) const {
    const auto found = std::lower_bound(
        byCodePoint_.begin(), byCodePoint_.end(), codePoint,
        [](const Entry* entry, char32_t value) { return entry->CodePoint < value; });
    if (found == byCodePoint_.end() || (*found)->CodePoint != codePoint)
      return std::nullopt;
    return (*found)->Byte;
  }

 private:
  static constexpr std::size_t kMaxUtf8Length = 3;

  struct Entry {
    unsigned char Byte;
    char32_t CodePoint;
    char Utf8[kMaxUtf8Length];
    std::size_t Utf8Length;
  };

  Cp1251Table() {
    IconvHandle cd("UTF-8", "WINDOWS-1251");
    if (!cd.IsOpen())
      throw std::runtime_error("iconv cannot convert from windows-1251");
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const char input = static_cast<char>(byte);
      std::string utf8;
      const bool mapped = Convert(cd.Get(), std::string_view(&input, 1), utf8,
                                  [](std::string_view, std::string&) { return 0; });
      // 0x98 has no character in windows-1251; keep the byte as the C1 control U+0098.
      if (!mapped || utf8.empty())
        utf8 = kUtf8Unassigned;
      Entry& entry = upper_[byte - 0x80];
      entry.Byte = static_cast<unsigned char>(byte);
      entry.CodePoint = DecodeUtf8Char(utf8)->CodePoint;
      if (utf8.size() > kMaxUtf8Length)
        throw std::runtime_error("iconv maps windows-1251 outside the Basic Multilingual Plane");
      entry.Utf8Length = utf8.copy(entry.Utf8, sizeof entry.Utf8);
      byCodePoint_[byte - 0x80] = &entry;
    }
    std::sort(byCodePoint_.begin(), byCodePoint_.end(),
              [](const Entry* a, const Entry* b) { return a->CodePoint < b->CodePoint; });
  }

  std::array<Entry, 128> upper_{};
  std::array<const Entry*, 128> byCodePoint_{};
};

}  // namespace

std::size_t Cp1251ToUtf8Bound(std::string_view bytes) {
  std::size_t upper = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8)
    upper += HighByteCount(Word(bytes.data() + at));
  for (; at < bytes.size(); ++at)
    upper += static_cast<unsigned char>(bytes[at]) >> 7;
  return bytes.size() + 2 * upper;
}

std::size_t Cp1251ToUtf8(std::string_view bytes, char* out) {
  const Cp1251Table& table = Cp1251Table::Instance();
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  char* const start = out;
  while (in != end) {
    // ASCII eight bytes at a time, then the next eight bytes one by one; every store stays within
    // the bound, which allows one byte per ASCII byte and three per other byte.
    for (; end - in >= 8 && !(Word(in) & kHighBits); in += 8, out += 8)
      std::memcpy(out, in, 8);
    for (const char* stop = in + std::min<std::ptrdiff_t>(8, end - in); in != stop; ++in) {
      const auto byte = static_cast<unsigned char>(*in);
      if (byte < 0x80) {
        *out++ = static_cast<char>(byte);
      } else {
        out = table.AppendUtf8(byte, out);
      }
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string result(Cp1251ToUtf8Bound(bytes), '\0');
  result.resize(Cp1251ToUtf8(bytes, result.data()));
  return result;
}

std::string Utf8ToCp1251(std::string_view text, Unmappable policy) {
  const Cp1251Table& table = Cp1251Table::Instance();
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::size_t ascii = AsciiPrefixLength(text);
    result.append(text.substr(0, ascii));
    text.remove_prefix(ascii);
    if (text.empty())
      break;
    const auto decoded = DecodeUtf8Char(text);
    const auto byte = decoded ? table.FromCodePoint(decoded->CodePoint) : std::nullopt;
    if (byte) {
      result += static_cast<char>(*byte);
      text.remove_prefix(decoded->Length);
    } else {
      text.remove_prefix(ReplaceUnmappable(text, result, policy));
    }
  }
  return result;
}

bool IsCp1251Name(std::string_view encoding) {
  return EqualsIgnoringCase(encoding, "windows-1251") || EqualsIgnoringCase(encoding, "cp1251");
}

bool IsUtf8Name(std::string_view encoding) {
  return EqualsIgnoringCase(encoding, "utf-8") || EqualsIgnoringCase(encoding, "utf8");
}

std::optional<std::string> DecodeToUtf8(std::string_view bytes, std::string_view encoding) {
  if (IsCp1251Name(encoding))
    return Cp1251ToUtf8(bytes);
  if (IsUtf8Name(encoding)) {
    if (!IsValidUtf8(bytes))
      return std::nullopt;
    return std::string(bytes);
  }
  IconvHandle cd("UTF-8", encoding);
  if (!cd.IsOpen())
    return std::nullopt;
  std::string result;
  if (!Convert(cd.Get(), bytes, result, [](std::string_view, std::string&) { return 0; }))
    return std::nullopt;
  return result;
}

std::optional<std::string> EncodeFromUtf8(std::string_view text, std::string_view encoding,
                                          Unmappable policy) {
  if (IsCp1251Name(encoding))
    return Utf8ToCp1251(text, policy);
  if (IsUtf8Name(encoding))
    return SanitizedUtf8(text);
  IconvHandle cd(encoding, "UTF-8");
  if (!cd.IsOpen())
    return std::nullopt;
  std::string result;
  Convert(cd.Get(), text, result, [policy](std::string_view rest, std::string& output) {
    return ReplaceUnmappable(rest, output, policy);
  });
  return result;
}

std::strong_ordering CompareCp1251(std::string_view a, std::string_view b) {
  // std::string compares its bytes as unsigned char, which is the windows-1251 byte order.
  return Utf8ToCp1251(a) <=> Utf8ToCp1251(b);
}

}  // namespace text
