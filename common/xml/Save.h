#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

// Serialising XML documents: always without indentation or line breaks between elements, so a
// document round-trips through the platform's string parameters and the peer's bodies without
// gaining whitespace text. The declaration is whatever declaration node the document holds; none is
// invented. Safe on any thread for documents that the caller does not share.
namespace xml {

// The node (usually a whole document) as UTF-8 text, the program's own form, whatever encoding the
// declaration names; the text is converted only where it leaves the program.
// `sizeHint`, when known (e.g. the size of the text it was loaded from), saves regrowing the
// result.
std::string SaveText(const pugi::xml_node& node, std::size_t sizeHint = 0);

// The document as bytes for a file or a network peer, in the encoding its declaration names
// (UTF-8 without one). A character that encoding cannot hold is written as a character reference,
// which keeps the text intact wherever it stands in character data or attribute values.
// Throws std::invalid_argument when iconv does not know the declared encoding.
std::string SaveBytes(const pugi::xml_document& document);

}  // namespace xml
