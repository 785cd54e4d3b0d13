/*
 * Gathers a node's text by concatenating the values of the text and CDATA nodes in its subtree, in
 * document order.
 */
#include "common/xml/TextContent.h"

namespace xml {

namespace {

bool IsCharacterData(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

}  // namespace

std::string TextContent(const pugi::xml_node& node) {
  if (IsCharacterData(node))
    return node.value();
  std::string text;
  // Pre-order walk of the subtree without recursion.
  pugi::xml_node current = node.first_child();
  while (current) {
    if (IsCharacterData(current))
      text += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    // Climbs back up until an ancestor has a next sibling. Arriving at the starting node means the
    // whole subtree is done, so the starting node's own siblings are never entered.
    while (current != node && !current.next_sibling())
      current = current.parent();
    if (current == node)
      break;
    current = current.next_sibling();
  }
  return text;
}

}  // namespace xml
