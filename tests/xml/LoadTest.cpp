/*
 * Checks xml::LoadBytes, which picks the encoding from a byte order mark or the declaration and
 * decodes raw bytes into a UTF-8 pugi document. It rejects anything that is not one well-formed
 * document and copes with entity, size and nesting extremes. Also tests xml::LoadText, which keeps
 * the declared encoding as a label only, and xml::LoadFile, which reads the bytes from disk. Each
 * returns an xml::LoadResult that tests as a bool and carries an Error message on failure.
 */
#include "common/xml/Load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/xml/Declaration.h"

namespace {

// Writes each UTF-16 unit low byte first, then high byte, after an optional FF FE byte order mark;
// u'<' (0x003C) becomes 3C 00.
std::string Utf16Le(std::u16string_view text, bool withBom) {
  std::string bytes = withBom ? std::string("\xFF\xFE") : std::string();
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct DecodeCase {
  const char* description;
  std::string bytes;
  std::string name;  // the text of the root's "name" attribute after loading
};

// Every case encodes the same name differently, and each must load to the same UTF-8 text.
TEST(XmlLoadBytes, DecodesTheEncodingTheDocumentDeclares) {
  const DecodeCase cases[] = {
      {"windows-1251 declared",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a name=\"\xCF\xEF\"/>", "Пп"},
      {"windows-1251 in capitals, single quotes",
       "<?xml version='1.0' encoding='WINDOWS-1251'?><a name='\xCF\xEF'/>", "Пп"},
      {"blanks around the equals sign",
       "<?xml version=\"1.0\" encoding = \"cp1251\" ?><a name=\"\xCF\xEF\"/>", "Пп"},
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a name=\"Пп\"/>", "Пп"},
      {"no declaration means UTF-8", "<a name=\"Пп\"/>", "Пп"},
      {"declaration without encoding means UTF-8", "<?xml version=\"1.0\"?><a name=\"Пп\"/>", "Пп"},
      {"UTF-8 byte order mark wins over the declaration",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?><a name=\"Пп\"/>", "Пп"},
      {"KOI8-R through iconv", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a name=\"\xF0\xD0\"/>",
       "Пп"},
      {"UTF-16 with byte order mark", Utf16Le(u"<a name=\"Пп\"/>", true), "Пп"},
      {"UTF-16 without byte order mark",
       Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a name=\"Пп\"/>", false), "Пп"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    pugi::xml_document document;
    const xml::LoadResult result = xml::LoadBytes(document, c.bytes);
    // Error is streamed so a failing case shows why it failed.
    ASSERT_TRUE(result) << result.Error;
    EXPECT_STREQ(document.child("a").attribute("name").value(), c.name.c_str());
  }
}

struct FailureCase {
  const char* description;
  std::string bytes;
};

// Each input must give a false result, whatever its cause: encoding, structure or no root element.
TEST(XmlLoadBytes, RejectsWhatIsNotOneWellFormedDocument) {
  const FailureCase cases[] = {
      {"empty input", ""},
      {"windows-1251 bytes without a declaration are not UTF-8", "<a name=\"\xCF\xEF\"/>"},
      {"UTF-8 declared but invalid", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xFF</a>"},
      {"unknown declared encoding", "<?xml version=\"1.0\" encoding=\"x-nothing\"?><a/>"},
      {"truncated document", "<?xml version=\"1.0\"?><config><dev addr=\"1\""},
      {"unclosed element", "<config><dev></config>"},
      {"two document elements", "<a/><b/>"},
      {"no element at all", "<?xml version=\"1.0\"?>"},
      {"random bytes", std::string("\x8F\x00\x13\xFE<\x01\xBB", 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    pugi::xml_document document;
    EXPECT_FALSE(xml::LoadBytes(document, c.bytes));
  }
}

// A successful load keeps the declaration, so DeclaredEncoding can read it afterwards.
TEST(XmlLoadBytes, KeepsTheDeclarationAndEmptiesTheDocumentOnFailure) {
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadBytes(document, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a/>"));
  EXPECT_EQ(xml::DeclaredEncoding(document), "windows-1251");

  // Loads a broken document into the same, already filled document.
  const xml::LoadResult failed = xml::LoadBytes(document, "<a><b></a>");
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.Error.empty());
  // A failed load must not leave the earlier content behind.
  EXPECT_FALSE(document.first_child()) << "a failed load leaves nothing of the earlier content";
}

TEST(XmlLoadBytes, NeverExpandsEntities) {
  // Defines one entity built from another and one external SYSTEM entity, then references both in
  // the body.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;\">"
      "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><a>&l1;&ext;</a>";
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadBytes(document, laughs));
  // Both references stay as literal text, so nothing is expanded and no file is read.
  EXPECT_STREQ(document.child("a").child_value(), "&l1;&ext;");
}

TEST(XmlLoadBytes, HugeAttributeAndDeepNestingLoad) {
  // 8 << 20 is 8,388,608 bytes for one attribute value.
  const std::string huge(8 << 20, 'x');
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadBytes(document, "<a v=\"" + huge + "\"/>"));
  EXPECT_EQ(std::string_view(document.child("a").attribute("v").value()).size(), huge.size());

  // 200000 nested elements must load too; the document is reused from the attribute check above.
  constexpr int kDepth = 200000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i)
    deep += "<d>";
  for (int i = 0; i < kDepth; ++i)
    deep += "</d>";
  EXPECT_TRUE(xml::LoadBytes(document, deep));
}

TEST(XmlLoadText, TreatsTheDeclaredEncodingAsALabel) {
  // The text was decoded when it entered the program; decoding again would garble it.
  pugi::xml_document document;
  ASSERT_TRUE(xml::LoadText(
      document,
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params><name>Название</name></params>"));
  EXPECT_STREQ(document.child("params").child_value("name"), "Название");
  EXPECT_EQ(xml::DeclaredEncoding(document), "windows-1251");
}

TEST(XmlLoadText, RejectsInvalidUtf8AndBrokenDocuments) {
  pugi::xml_document document;
  // Bytes that are not valid UTF-8 fail even inside a well-formed element.
  EXPECT_FALSE(xml::LoadText(document, "<a>\xCF\xF0</a>"));
  EXPECT_FALSE(xml::LoadText(document, ""));
  EXPECT_FALSE(xml::LoadText(document, "<a>"));
}

TEST(XmlLoadFile, ReadsBytesFromDiskAndReportsAMissingFile) {
  const auto path = std::filesystem::temp_directory_path() / "pyravex-xml-load-test.xml";
  {
    // The scope closes the stream, so the bytes are on disk before LoadFile reads them.
    std::ofstream file(path, std::ios::binary);
    file << "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xC7\xEE\xED\xE0</a>";
  }
  pugi::xml_document document;
  const xml::LoadResult loaded = xml::LoadFile(document, path);
  // Removes the file right after loading, so a failed assertion leaves nothing behind and the
  // later call sees a missing file.
  std::filesystem::remove(path);
  ASSERT_TRUE(loaded) << loaded.Error;
  EXPECT_STREQ(document.child_value("a"), "Зона");

  EXPECT_FALSE(xml::LoadFile(document, path));
  // A directory path fails as well.
  EXPECT_FALSE(xml::LoadFile(document, std::filesystem::temp_directory_path()));
}

}  // namespace
