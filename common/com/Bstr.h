#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/com/Export.h"
#include "common/com/Types.h"

// A BSTR is UTF-16 text preceded by its length in bytes (four bytes) and followed by a zero
// character; the pointer points at the first character. A null BSTR is the empty text.
using BSTR = OLECHAR*;

extern "C" {
COM_API BSTR SysAllocString(const OLECHAR* text);
COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
COM_API BSTR SysAllocStringByteLen(const char* bytes, UINT length);
COM_API int SysReAllocString(BSTR* target, const OLECHAR* text);
COM_API int SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
COM_API void SysFreeString(BSTR text);
COM_API UINT SysStringLen(BSTR text);
COM_API UINT SysStringByteLen(BSTR text);
}

namespace com {

// UTF-8 <-> UTF-16. Ill-formed input becomes U+FFFD; nothing throws.
COM_API std::u16string Utf8ToUtf16(std::string_view utf8);
COM_API std::string Utf16ToUtf8(std::u16string_view utf16);

// The text of a BSTR (which may be null) as UTF-8.
COM_API std::string BstrToUtf8(const OLECHAR* text);
// A new BSTR holding `utf8`; the caller owns it.
COM_API BSTR Utf8ToBstr(std::string_view utf8);

// Owns one BSTR; frees it when it goes.
class COM_API Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8) : text_(Utf8ToBstr(utf8)) {}
  Bstr(const Bstr& other) : text_(SysAllocStringLen(other.text_, SysStringLen(other.text_))) {}
  Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
  Bstr& operator=(Bstr other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  BSTR Get() const { return text_; }
  // Frees the held text and returns the slot for an out argument.
  BSTR* Out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  [[nodiscard]] BSTR Detach() { return std::exchange(text_, nullptr); }
  std::string Utf8() const {
    return Utf16ToUtf8(std::u16string_view(text_ ? text_ : u"", Length()));
  }
  UINT Length() const { return SysStringLen(text_); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace com
