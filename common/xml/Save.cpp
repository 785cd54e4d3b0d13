/*
 * Serialises pugixml nodes into a std::string through a writer that appends each chunk pugixml
 * emits. SaveBytes takes that UTF-8 text and converts it into the encoding the document's
 * declaration names, returning it unchanged when no encoding or UTF-8 is named.
 */
#include "common/xml/Save.h"

#include <optional>
#include <stdexcept>

#include "common/text/Encoding.h"
#include "common/xml/Declaration.h"

namespace xml {

namespace {

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& output) : output_(output) {}
  void write(const void* data, size_t size) override {
    output_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& output_;
};

}  // namespace

std::string SaveText(const pugi::xml_node& node, std::size_t sizeHint) {
  std::string text;
  // Reserving the hint first lets the writer's appends fill the string without regrowing it.
  text.reserve(sizeHint);
  StringWriter writer(text);
  // print, unlike xml_document::save, never adds a declaration of its own.
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return text;
}

std::string SaveBytes(const pugi::xml_document& document) {
  std::string text = SaveText(document);
  const std::string encoding = DeclaredEncoding(document);
  if (encoding.empty() || text::IsUtf8Name(encoding))
    return text;
  std::optional<std::string> bytes =
      text::EncodeFromUtf8(text, encoding, text::Unmappable::XmlCharRef);
  if (!bytes)
    throw std::invalid_argument("unknown document encoding \"" + encoding + "\"");
  return std::move(*bytes);
}

}  // namespace xml
