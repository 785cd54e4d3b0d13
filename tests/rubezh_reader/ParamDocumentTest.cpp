#include "configurator/rubezh/reader/ParamDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/xml/Load.h"
#include "common/xml/Save.h"
#include "configurator/rubezh/reader/DecimalText.h"
#include "configurator/rubezh/reader/GuidText.h"

namespace {

using namespace rubezh;

TEST(ParamDocument, SerialisesWithDeclarationAndWithoutWhitespace) {
  const auto document = NewParamDocument();
  EXPECT_EQ(xml::SaveText(*document), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>")
      << "the root appears only with the first parameter";

  AddParam(*document, "Название", "Зона <1> & \"2\"", false);
  AddParam(*document, "Описание", "Холл", true);
  EXPECT_EQ(xml::SaveText(*document),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params>"
            "<param><name>Название</name><value>Зона &lt;1&gt; &amp; \"2\"</value>"
            "<visible>False</visible></param>"
            "<param><name>Описание</name><value>Холл</value><visible>True</visible></param>"
            "</params>");
}

TEST(ParamDocument, LookupTakesTheFirstExactMatch) {
  const auto document = NewParamDocument();
  AddParam(*document, "GUID", "first", false);
  AddParam(*document, "GUID", "second", false);
  AddParam(*document, "Индекс", "-12", false);
  AddParam(*document, "Пусто", "", false);
  EXPECT_EQ(GetParamValue(*document, "GUID"), "first");
  EXPECT_EQ(GetParamValue(*document, "guid"), "") << "names are case-sensitive";
  EXPECT_EQ(GetParamValue(*document, "GUI"), "");
  EXPECT_EQ(GetParamValue(*document, "Пусто"), "");
  EXPECT_EQ(GetParamInt(*document, "Индекс"), -12);
  EXPECT_EQ(GetParamInt(*document, "GUID"), 0) << "not a number";
  EXPECT_EQ(GetParamInt(*document, "Нет такого"), 0);
}

TEST(ParamDocument, LookupWorksOnADocumentLoadedFromThePlatform) {
  pugi::xml_document document;
  ASSERT_TRUE(
      xml::LoadText(document,
                    "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params>"
                    "<param><name>GUID</name><value/><visible>False</visible></param>"
                    "<param><name>GUID</name><value>late</value></param>"
                    "<param><name>Короткая адресация</name><value>0\\1</value></param></params>"));
  EXPECT_EQ(GetParamValue(document, "GUID"), "") << "the first match has an empty value";
  EXPECT_EQ(GetParamValue(document, "Короткая адресация"), "0\\1");

  pugi::xml_document empty;
  EXPECT_EQ(GetParamValue(empty, "GUID"), "") << "a document without root";
}

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(GuidText, StripsEveryBraceAndNothingElse) {
  const TextCase cases[] = {
      {"{4ac772de-7A55-4CF3-BDD7-15BF93ECD04D}", "4ac772de-7A55-4CF3-BDD7-15BF93ECD04D"},
      {"a{b}c{{", "abc"},
      {"}{", ""},
      {"", ""},
      {" {x} ", " x "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripGuidBraces(c.input), c.expected) << c.input;
}

TEST(GuidText, RecognisesTheShapeOfABracelessGuid) {
  EXPECT_TRUE(IsBracelessGuidShape("12C48609-0618-4B74-9198-8A048D93D018"));
  EXPECT_TRUE(IsBracelessGuidShape("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"));
  EXPECT_TRUE(IsBracelessGuidShape("ЖЖЖЖЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖ-ЖЖЖЖЖЖЖЖЖЖЖЖ"))
      << "characters are counted, not bytes";
  EXPECT_FALSE(IsBracelessGuidShape("{12C48609-0618-4B74-9198-8A048D93D018}"));
  EXPECT_FALSE(IsBracelessGuidShape("12C48609-0618-4B74-9198-8A048D93D01"));
  EXPECT_FALSE(IsBracelessGuidShape("12C48609+0618-4B74-9198-8A048D93D018"));
  EXPECT_FALSE(IsBracelessGuidShape("12C486090618-4B74-9198-8A048D93D018-"));
  EXPECT_FALSE(IsBracelessGuidShape(""));
}

struct DecimalCase {
  const char* input;
  std::optional<std::int32_t> expected;
};

TEST(DecimalText, AcceptsOnlyWholeDecimalNumbersInRange) {
  const DecimalCase cases[] = {
      {"0", 0},
      {"123", 123},
      {"-5", -5},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", {}},
      {"", {}},
      {"-", {}},
      {"+-1", {}},
      {" 5", {}},
      {"5 ", {}},
      {"1e3", {}},
      {"0x10", {}},
      {"12abc", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseDecimal(c.input), c.expected) << '"' << c.input << '"';
}

}  // namespace
