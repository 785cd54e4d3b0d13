/*
 * Checks xml::SaveText and xml::SaveBytes. SaveText writes compact text and keeps any declaration
 * as it is without adding one. SaveBytes encodes into the declared encoding, writes numeric
 * references for characters that encoding lacks, and throws for an encoding it cannot write.
 * Loaded parses the input with xml::LoadText for each test.
 */
#include "common/xml/Save.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/xml/Load.h"

namespace {

// Uses EXPECT rather than ASSERT, so a parse failure is reported and the test goes on with
// whatever loaded.
pugi::xml_document Loaded(std::string_view text) {
  pugi::xml_document document;
  EXPECT_TRUE(xml::LoadText(document, text));
  return document;
}

TEST(XmlSaveText, WritesNoWhitespaceAndKeepsTheDeclarationAsIs) {
  const pugi::xml_document document = Loaded(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<params>\n  <param>\n"
      "    <name>Название</name>\n    <value>a &amp; b</value>\n  </param>\n</params>\n");
  // The whitespace-only text between elements is left out, while the declaration keeps its
  // windows-1251 label.
  EXPECT_EQ(xml::SaveText(document),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params><param><name>Название</name>"
            "<value>a &amp; b</value></param></params>");
}

TEST(XmlSaveText, InventsNoDeclaration) {
  const pugi::xml_document document = Loaded("<a><b>x</b></a>");
  EXPECT_EQ(xml::SaveText(document), "<a><b>x</b></a>");
  // Saving a node writes only that node and its subtree.
  EXPECT_EQ(xml::SaveText(document.child("a").child("b")), "<b>x</b>");
}

TEST(XmlSaveBytes, WritesTheDeclaredWindowsEncodingAndRoundTrips) {
  const pugi::xml_document document =
      Loaded("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a n=\"Ж中\">Зона №1 中</a>");
  const std::string bytes = xml::SaveBytes(document);
  // 中 has no byte in windows-1251, so it is written as &#20013;, its code point U+4E2D in decimal.
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a n=\"\xC6&#20013;\">"
            "\xC7\xEE\xED\xE0 \xB9"
            "1 &#20013;</a>");

  pugi::xml_document reloaded;
  // Loading the bytes again must give back the original UTF-8 text.
  ASSERT_TRUE(xml::LoadBytes(reloaded, bytes));
  EXPECT_STREQ(reloaded.child("a").attribute("n").value(), "Ж中");
  EXPECT_STREQ(reloaded.child_value("a"), "Зона №1 中");
}

TEST(XmlSaveBytes, WritesUtf8WithoutOrWithUtf8Declaration) {
  EXPECT_EQ(xml::SaveBytes(Loaded("<a>Зона</a>")), "<a>Зона</a>");
  EXPECT_EQ(xml::SaveBytes(Loaded("<?xml version=\"1.0\" encoding=\"utf-8\"?><a>Зона</a>")),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>Зона</a>");
}

TEST(XmlSaveBytes, RefusesAnEncodingItCannotWrite) {
  const pugi::xml_document document = Loaded("<?xml version=\"1.0\" encoding=\"x-nothing\"?><a/>");
  // An encoding it cannot write throws std::invalid_argument.
  EXPECT_THROW(xml::SaveBytes(document), std::invalid_argument);
}

}  // namespace
