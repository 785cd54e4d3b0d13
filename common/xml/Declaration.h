#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace xml {

// Gives the document a declaration with this version and encoding: the existing declaration node
// is updated, or a new one is put first.
void SetDeclaration(pugi::xml_document& document, std::string_view version,
                    std::string_view encoding);

// The encoding named by the document's declaration; empty without one.
std::string DeclaredEncoding(const pugi::xml_document& document);

}  // namespace xml
