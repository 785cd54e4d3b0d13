#include "common/com/Bstr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Records that the text of `text` is `bytes` long and ends it with a zero character.
void SetByteLength(BSTR text, std::size_t bytes) {
  const auto length = static_cast<std::uint32_t>(bytes);
  std::memcpy(reinterpret_cast<char*>(text) - kPrefix, &length, kPrefix);
  std::memset(reinterpret_cast<char*>(text) + bytes, 0, sizeof(OLECHAR));
}

// Allocates the prefix, room for `bytes` bytes of text and a zero character, without filling the
// text in.
BSTR AllocateRoom(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR))
    return nullptr;
  auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block)
    return nullptr;
  const auto text = reinterpret_cast<BSTR>(block + kPrefix);
  SetByteLength(text, bytes);
  return text;
}

// Allocates `bytes` bytes of text copied from `source`, or zeros without one.
BSTR AllocateBytes(const void* source, std::size_t bytes) {
  const BSTR text = AllocateRoom(bytes);
  if (!text)
    return nullptr;
  if (source) {
    std::memcpy(text, source, bytes);
  } else {
    std::memset(text, 0, bytes);
  }
  return text;
}

std::size_t Utf16Length(const OLECHAR* text) {
  std::size_t length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

// The bytes of the UTF-8 form of `c`.
std::size_t Utf8Size(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 form of `c` at `out`; gives the position after it.
char* EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Decodes the character at `i` of UTF-16 text, advancing `i`; a lone surrogate is U+FFFD.
char32_t DecodeUtf16(std::u16string_view s, std::size_t& i) {
  const char32_t c = s[i++];
  if (c < 0xD800 || c > 0xDFFF)
    return c;
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
    return 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  return kReplacement;
}

// Decodes one UTF-8 sequence at `i`, advancing it; malformed, overlong or surrogate sequences
// decode to U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return c;
}

// Writes the UTF-16 form of `utf8` at `out`, which has room for utf8.size() characters: no text
// needs more, since every UTF-8 sequence (and every byte replaced) is at least as many bytes as
// its UTF-16 form is characters. Gives the number written.
std::size_t DecodeUtf8Into(std::string_view utf8, OLECHAR* out) {
  OLECHAR* at = out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // Most text the program handles is ASCII and Cyrillic: one and two bytes, decoded here
    // without the general path, ASCII eight bytes at a time.
    if (byte < 0x80) {
      std::uint64_t eight;
      while (i + sizeof eight <= utf8.size()) {
        std::memcpy(&eight, utf8.data() + i, sizeof eight);
        if ((eight & 0x8080808080808080u) != 0)
          break;
        for (std::size_t k = 0; k < sizeof eight; ++k)
          at[k] = static_cast<unsigned char>(utf8[i + k]);
        at += sizeof eight;
        i += sizeof eight;
      }
      if (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) {
        *at++ = static_cast<unsigned char>(utf8[i]);
        ++i;
      }
      continue;
    }
    if (byte >= 0xC2 && byte <= 0xDF && i + 1 < utf8.size() &&
        (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      *at++ = static_cast<OLECHAR>(((byte & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    char32_t c = DecodeUtf8(utf8, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      *at++ = static_cast<OLECHAR>(0xD800 + (c >> 10));
      *at++ = static_cast<OLECHAR>(0xDC00 + (c & 0x3FF));
    } else {
      *at++ = static_cast<OLECHAR>(c);
    }
  }
  return static_cast<std::size_t>(at - out);
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* text) {
  if (!text)
    return nullptr;
  return AllocateBytes(text, Utf16Length(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, std::size_t{length} * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT length) {
  return AllocateBytes(bytes, length);
}

int SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target)
    return 0;
  BSTR copy = SysAllocString(text);
  if (text && !copy)
    return 0;
  SysFreeString(*target);
  *target = copy;
  return 1;
}

int SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length) {
  if (!target)
    return 0;
  BSTR copy = SysAllocStringLen(text, length);
  if (!copy)
    return 0;
  SysFreeString(*target);
  *target = copy;
  return 1;
}

void SysFreeString(BSTR text) {
  if (text)
    std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringByteLen(BSTR text) {
  if (!text)
    return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - kPrefix, kPrefix);
  return bytes;
}

UINT SysStringLen(BSTR text) {
  return SysStringByteLen(text) / sizeof(OLECHAR);
}

}  // extern "C"

namespace com {

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  out.resize(DecodeUtf8Into(utf8, out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  // Measured first, so that the text is written in place in one exact allocation.
  // Without surrogates (nearly always) the size is a sum without branches, which the compiler
  // vectorises; with them, characters are decoded to be counted.
  std::size_t bytes = utf16.size();
  unsigned surrogates = 0;  // not bool: a bool reduction keeps the loop from being vectorised
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const unsigned unit = utf16[i];
    bytes += (unit >= 0x80u) + (unit >= 0x800u);
    surrogates |= (unit & 0xF800u) == 0xD800u;
  }
  if (surrogates != 0) {
    bytes = 0;
    for (std::size_t i = 0; i < utf16.size();)
      bytes += Utf8Size(DecodeUtf16(utf16, i));
  }
  std::string out(bytes, '\0');
  char* at = out.data();
  for (std::size_t i = 0; i < utf16.size();) {
    std::uint64_t four;  // ASCII four characters at a time
    if (i + 4 <= utf16.size() &&
        (std::memcpy(&four, utf16.data() + i, sizeof four), (four & 0xFF80FF80FF80FF80u) == 0)) {
      for (std::size_t k = 0; k < 4; ++k)
        at[k] = static_cast<char>(utf16[i + k]);
      at += 4;
      i += 4;
    } else if (utf16[i] < 0x80) {
      *at++ = static_cast<char>(utf16[i++]);
    } else if (utf16[i] < 0x800) {  // Cyrillic, most of the rest of the program's text
      *at++ = static_cast<char>(0xC0 | (utf16[i] >> 6));
      *at++ = static_cast<char>(0x80 | (utf16[i] & 0x3F));
      ++i;
    } else {
      at = EncodeUtf8(DecodeUtf16(utf16, i), at);
    }
  }
  return out;
}

std::string BstrToUtf8(const OLECHAR* text) {
  if (!text)
    return {};
  return Utf16ToUtf8(std::u16string_view(text, Utf16Length(text)));
}

BSTR Utf8ToBstr(std::string_view utf8) {
  // Decoded straight into a BSTR with room for the longest form (a character per byte): one
  // allocation and no copy. Its length then says how much of the room the text takes; the rest
  // goes with the string. Shrinking the block instead would leave small free fragments between
  // the program's blocks, which slow every later allocation.
  const BSTR text = AllocateRoom(utf8.size() * sizeof(OLECHAR));
  if (!text)
    return nullptr;
  SetByteLength(text, DecodeUtf8Into(utf8, text) * sizeof(OLECHAR));
  return text;
}

}  // namespace com
