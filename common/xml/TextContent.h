#pragma once

#include <string>

#include <pugixml.hpp>

namespace xml {

// The character data of a node as the DOM's text property gives it: for a text or CDATA node its
// value, for an element or document all text and CDATA below it in document order. Iterative, so
// deep nesting cannot exhaust the stack.
std::string TextContent(const pugi::xml_node& node);

}  // namespace xml
