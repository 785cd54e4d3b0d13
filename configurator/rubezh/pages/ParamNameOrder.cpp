#include "configurator/rubezh/pages/ParamNameOrder.h"

#include "common/text/Encoding.h"

namespace pyratune {

std::string ParamNameKey(std::string_view name) {
  std::string key = text::Utf8ToCp1251(name);
  for (char& byte : key) {
    if (byte >= 'A' && byte <= 'Z')
      byte = static_cast<char>(byte - 'A' + 'a');
  }
  return key;
}

bool ParamNameBefore(std::string_view a, std::string_view b) {
  // std::string compares its bytes as unsigned char, which is the windows-1251 byte order.
  return ParamNameKey(a) < ParamNameKey(b);
}

}  // namespace pyratune
