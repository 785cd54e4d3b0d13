/*
 * Tests xml::SetDeclaration, which adds or rewrites a document's XML declaration, and
 * xml::DeclaredEncoding, which reads the encoding back from it.
 */
#include "common/xml/Declaration.h"

#include <gtest/gtest.h>

#include "common/xml/Load.h"
#include "common/xml/Save.h"

namespace {

TEST(XmlDeclaration, IsPutFirstInANewDocument) {
  pugi::xml_document document;
  document.append_child("params");
  xml::SetDeclaration(document, "1.0", "windows-1251");
  // The declaration goes before the element appended earlier, not after it.
  EXPECT_EQ(xml::SaveText(document), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params/>");
  EXPECT_EQ(xml::DeclaredEncoding(document), "windows-1251");
}

TEST(XmlDeclaration, ReplacesTheEncodingOfAnExistingOne) {
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadText(document, "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"));
  // Only the encoding changes from utf-8; the version and the element stay.
  xml::SetDeclaration(document, "1.0", "windows-1251");
  EXPECT_EQ(xml::SaveText(document), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>");
}

TEST(XmlDeclaration, EncodingIsEmptyWithoutOne) {
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadText(document, "<a/>"));
  // Without a declaration, the encoding reads as an empty string.
  EXPECT_EQ(xml::DeclaredEncoding(document), "");
}

}  // namespace
