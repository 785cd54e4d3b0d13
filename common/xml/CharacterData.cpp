#include "common/xml/CharacterData.h"

namespace xml {

namespace {

bool NeedsEscape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return c == '&' || c == '<' || c == '>' || (byte < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

}  // namespace

void AppendCharacterData(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the run not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!NeedsEscape(c))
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
