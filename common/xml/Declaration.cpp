/*
 * Finds the declaration among the document's top-level children, then either writes its version
 * and encoding or reads its encoding back. A document without one reads as an empty encoding,
 * because pugixml's null node gives a null attribute whose value is empty.
 */
#include "common/xml/Declaration.h"

namespace xml {

namespace {

pugi::xml_node FindDeclaration(const pugi::xml_document& document) {
  for (pugi::xml_node child : document.children())
    if (child.type() == pugi::node_declaration)
      return child;
  return {};
}

void SetAttribute(pugi::xml_node node, const char* name, std::string_view value) {
  pugi::xml_attribute attribute = node.attribute(name);
  // Reusing an existing attribute means repeated calls never add a second attribute of the same
  // name.
  if (!attribute)
    attribute = node.append_attribute(name);
  attribute.set_value(value.data(), value.size());
}

}  // namespace

void SetDeclaration(pugi::xml_document& document, std::string_view version,
                    std::string_view encoding) {
  pugi::xml_node declaration = FindDeclaration(document);
  if (!declaration)
    declaration = document.prepend_child(pugi::node_declaration);
  SetAttribute(declaration, "version", version);
  SetAttribute(declaration, "encoding", encoding);
}

std::string DeclaredEncoding(const pugi::xml_document& document) {
  return FindDeclaration(document).attribute("encoding").value();
}

}  // namespace xml
