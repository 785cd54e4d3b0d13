#include "common/xml/CharacterData.h"

#include <array>

namespace xml {

namespace {

// The bytes written otherwise than as they are, looked up rather than compared one by one: the
// text between them is appended in one piece.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int byte = 0; byte < 0x20; ++byte)
    escaped[byte] = byte != '\t' && byte != '\n' && byte != '\r';
  escaped['&'] = escaped['<'] = escaped['>'] = true;
  return escaped;
}();

}  // namespace

void AppendCharacterData(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the run not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!kEscaped[static_cast<unsigned char>(c)])
      continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\0':
        return;
      default: {
        const auto code = static_cast<unsigned char>(c);
        const char reference[] = {'&', '#', static_cast<char>('0' + code / 10),
                                  static_cast<char>('0' + code % 10), ';'};
        out.append(reference, sizeof reference);
      }
    }
  }
  out.append(text.substr(plain));
}

}  // namespace xml
