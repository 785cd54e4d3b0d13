/*
 * Parses the parameter text once at construction; each Value then scans the root's element
 * children in order.
 */
#include "driver/core/ParameterDocument.h"

#include "common/text/GuidText.h"
#include "common/xml/Load.h"
#include "common/xml/TextContent.h"
#include "driver/protocol/ReplyDocument.h"

namespace pyravex {

ParameterDocument::ParameterDocument(std::string_view text) {
  // The document stays empty, so its document element is null and every Value finds no parameters.
  if (text.empty())
    return;
  if (const xml::LoadResult loaded = xml::LoadText(document_, text); !loaded)
    throw XmlFormatError(loaded.Error);
}

std::string ParameterDocument::Value(std::string_view name) const {
  const pugi::xml_node root = document_.document_element();
  for (const pugi::xml_node& parameter : root.children()) {
    // Comments, text and other non-element children of the root are skipped.
    if (parameter.type() != pugi::node_element || xml::TextContent(parameter.child("name")) != name)
      continue;
    return text::StripGuidBraces(xml::TextContent(parameter.child("value")));
  }
  return {};
}

}  // namespace pyravex
