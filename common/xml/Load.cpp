#include "common/xml/Load.h"

#include <array>
#include <fstream>
#include <memory>
#include <new>
#include <optional>

#include "common/text/Encoding.h"
#include "common/text/Utf8.h"

namespace xml {

namespace {

// Declarations stay in the tree so that a document saved again names the same encoding.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct ByteOrderMark {
  std::string_view Bytes;
  std::string_view Encoding;
};

// Longest first: the UTF-32 LE mark begins with the UTF-16 LE one.
constexpr std::array<ByteOrderMark, 5> kByteOrderMarks{{
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {kUtf8Bom, "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
}};

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named by an XML declaration at the very start of ASCII-compatible bytes, or empty.
std::string_view DeclaredEncodingOf(std::string_view bytes) {
  if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !IsXmlSpace(bytes[5]))
    return {};
  const std::size_t end = bytes.find("?>");
  if (end == std::string_view::npos)
    return {};
  std::string_view declaration = bytes.substr(5, end - 5);
  for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
       at = declaration.find("encoding", at + 1)) {
    if (at == 0 || !IsXmlSpace(declaration[at - 1]))
      continue;
    std::size_t i = at + 8;
    while (i < declaration.size() && IsXmlSpace(declaration[i]))
      ++i;
    if (i >= declaration.size() || declaration[i] != '=')
      continue;
    ++i;
    while (i < declaration.size() && IsXmlSpace(declaration[i]))
      ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
      continue;
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string_view::npos)
      return {};
    return declaration.substr(i + 1, close - i - 1);
  }
  return {};
}

LoadResult Failure(pugi::xml_document& document, std::string error) {
  document.reset();
  return {std::move(error)};
}

// pugixml accepts several top-level elements; a document has exactly one, so more fail here as
// they do in every other XML reader.
LoadResult CheckParsed(pugi::xml_document& document, const pugi::xml_parse_result& parsed) {
  if (!parsed) {
    return Failure(document, std::string(parsed.description()) + " at offset " +
                                 std::to_string(parsed.offset));
  }
  int elements = 0;
  for (pugi::xml_node child : document.children())
    if (child.type() == pugi::node_element)
      ++elements;
  if (elements > 1)
    return Failure(document, "more than one document element");
  return {};
}

// Parses UTF-8 that is known to be valid.
LoadResult ParseUtf8(pugi::xml_document& document, std::string_view text) {
  if (text.starts_with(kUtf8Bom))
    text.remove_prefix(kUtf8Bom.size());
  return CheckParsed(
      document, document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8));
}

// The encoding of the equipment software's files, and of large ones: decoded straight into a buffer
// that the document adopts, so the text is neither copied again nor checked again (windows-1251
// always decodes to valid UTF-8).
LoadResult ParseCp1251(pugi::xml_document& document, std::string_view bytes) {
  if (bytes.empty())
    return ParseUtf8(document, bytes);
  void* buffer = pugi::get_memory_allocation_function()(text::Cp1251ToUtf8Bound(bytes));
  if (!buffer)
    throw std::bad_alloc();
  const std::size_t size = text::Cp1251ToUtf8(bytes, static_cast<char*>(buffer));
  // The document owns the buffer from here on, also when parsing fails.
  return CheckParsed(
      document, document.load_buffer_inplace_own(buffer, size, kParseOptions, pugi::encoding_utf8));
}

LoadResult ParseInEncoding(pugi::xml_document& document, std::string_view bytes,
                           std::string_view encoding) {
  if (encoding.empty() || text::IsUtf8Name(encoding)) {
    if (!text::IsValidUtf8(bytes))
      return Failure(document, "invalid UTF-8");
    return ParseUtf8(document, bytes);
  }
  if (text::IsCp1251Name(encoding))
    return ParseCp1251(document, bytes);
  const std::optional<std::string> decoded = text::DecodeToUtf8(bytes, encoding);
  if (!decoded) {
    return Failure(document, "cannot decode the document as \"" + std::string(encoding) + "\"");
  }
  return ParseUtf8(document, *decoded);
}

}  // namespace

LoadResult LoadBytes(pugi::xml_document& document, std::string_view bytes) {
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (bytes.starts_with(mark.Bytes))
      return ParseInEncoding(document, bytes.substr(mark.Bytes.size()), mark.Encoding);
  }
  // UTF-16 without a mark still begins with "<?" (or "<" and a name), one zero byte per character.
  if (bytes.size() >= 4 && bytes[0] == '<' && bytes[1] == '\0' && bytes[3] == '\0')
    return ParseInEncoding(document, bytes, "UTF-16LE");
  if (bytes.size() >= 4 && bytes[0] == '\0' && bytes[1] == '<' && bytes[2] == '\0')
    return ParseInEncoding(document, bytes, "UTF-16BE");
  return ParseInEncoding(document, bytes, DeclaredEncodingOf(bytes));
}

LoadResult LoadText(pugi::xml_document& document, std::string_view text) {
  if (!text::IsValidUtf8(text))
    return Failure(document, "invalid UTF-8");
  return ParseUtf8(document, text);
}

LoadResult LoadFile(pugi::xml_document& document, const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return Failure(document, "cannot open " + path.string());
  // A regular file is read in one piece into a buffer that is not cleared first; anything else
  // (a pipe, a device) chunk by chunk.
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    file.read(buffer.get(), static_cast<std::streamsize>(size));
    if (file.bad())
      return Failure(document, "cannot read " + path.string());
    return LoadBytes(document,
                     std::string_view(buffer.get(), static_cast<std::size_t>(file.gcount())));
  }
  std::string bytes;
  std::array<char, 65536> chunk;
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0)
    bytes.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  if (file.bad())
    return Failure(document, "cannot read " + path.string());
  return LoadBytes(document, bytes);
}

}  // namespace xml
