#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// Loading XML documents with pugixml. pugixml knows only the Unicode encodings and Latin-1, while
// the equipment software writes windows-1251; these functions decode first and always hand
// pugixml UTF-8. pugixml never expands DTD entities, so hostile documents stay plain text. All
// functions may be called from any thread on documents that the caller does not share.
namespace xml {

// The outcome of a load: success, or what was wrong. Errors are values here, not exceptions,
// because a peer's or a user's bad document is an expected event. Only running out of memory
// (std::bad_alloc) or a system iconv without windows-1251 (std::runtime_error) throws.
struct LoadResult {
  std::string Error;  // empty on success

  explicit operator bool() const { return Error.empty(); }
};

// Parses bytes as they come from a file or a network peer. A byte order mark, else the encoding
// named by the XML declaration, says how to decode them: windows-1251 and every other encoding
// that iconv knows are converted to UTF-8; without either the bytes must be UTF-8. Bytes that are
// invalid in their encoding fail the load. The declaration node is kept in the document.
// On failure the document is left empty.
LoadResult LoadBytes(pugi::xml_document& document, std::string_view bytes);

// Parses text that is already UTF-8 inside the program (taken from a COM string, an attribute
// value, a parameter stored on the platform). A declared encoding is only a label here: the text
// was decoded when it entered the program. Invalid UTF-8 fails the load.
LoadResult LoadText(pugi::xml_document& document, std::string_view text);

// Reads a whole file and parses it with LoadBytes.
LoadResult LoadFile(pugi::xml_document& document, const std::filesystem::path& path);

}  // namespace xml
