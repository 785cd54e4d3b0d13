/*
 * Checks that xml::TextContent joins all character data below a node in document order, CDATA
 * included, and walks 200000 levels of nesting.
 */
#include "common/xml/TextContent.h"

#include <gtest/gtest.h>

#include <string>

#include "common/xml/Load.h"

namespace {

TEST(XmlTextContent, JoinsAllCharacterDataBelowANode) {
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadText(document, "<r>a<b>b<c>c</c></b><![CDATA[<d>]]><e/>f</r>"));
  const pugi::xml_node root = document.child("r");
  // The result is "abc<d>f": a, b and c in order, the CDATA section's "<d>" as plain text, then f,
  // with the empty e adding nothing.
  EXPECT_EQ(xml::TextContent(root), "abc<d>f");
  EXPECT_EQ(xml::TextContent(root.child("b")), "bc");
  EXPECT_EQ(xml::TextContent(root.first_child()), "a") << "a text node gives its own value";
  EXPECT_EQ(xml::TextContent(root.child("e")), "");
  // A null node gives an empty string.
  EXPECT_EQ(xml::TextContent(pugi::xml_node()), "");
}

TEST(XmlTextContent, WalksDeepNestingWithoutRecursion) {
  constexpr int kDepth = 200000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i)
    deep += "<d>";
  deep += "x";
  for (int i = 0; i < kDepth; ++i)
    deep += "</d>";
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadText(document, deep));
  // The single "x" at the bottom of 200000 levels is the whole content.
  EXPECT_EQ(xml::TextContent(document), "x");
}

}  // namespace
