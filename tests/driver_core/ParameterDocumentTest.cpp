#include "driver/core/ParameterDocument.h"

#include <gtest/gtest.h>

#include "driver/protocol/DriverErrors.h"

namespace pyravex {
namespace {

// As the configurator writes it: declared windows-1251, handed over by the host as UTF-8 text.
constexpr const char* kDocument =
    R"(<?xml version="1.0" encoding="windows-1251"?><params>)"
    R"(<param><name>GUID</name><value>{1A2B-{3C}</value><visible>1</visible></param>)"
    R"(<param><name>GUID типа прибора</name><value>{BB9D5B8A-471C-44DF-B000-EBA097B6059F}</value></param>)"
    R"(<param><name>Короткая адресация</name><value>1\2\3</value></param>)"
    R"(<param><name>Пустой</name></param>)"
    R"(<param><name>Пустой</name><value>второй</value></param>)"
    R"(<param><name>Дважды</name><value>первый</value></param>)"
    R"(<param><name>Дважды</name><value>второй</value></param>)"
    R"(<param><name>Вложенный</name><value><b>в</b>нутри</value></param>)"
    R"(<param><value>без имени</value></param>)"
    R"(</params>)";

TEST(ParameterDocumentTest, ValueOfTheFirstParameterWithThatName) {
  const ParameterDocument document(kDocument);
  struct Case {
    const char* Name;
    const char* Value;
  };
  const Case cases[] = {
      {"GUID", "1A2B-3C"},  // every brace goes, also one inside
      {"GUID типа прибора", "BB9D5B8A-471C-44DF-B000-EBA097B6059F"},
      {"Короткая адресация", "1\\2\\3"},
      {"Пустой", ""},  // the first match has no value; the second is not looked at
      {"Дважды", "первый"},
      {"Вложенный", "внутри"},  // the text of the whole element
      {"guid", ""},             // names are compared case-sensitively
      {"Нет такого", ""},
      {"", "без имени"},  // a parameter without a name has the empty name
  };
  for (const Case& c : cases)
    EXPECT_EQ(document.Value(c.Name), c.Value) << c.Name;
}

TEST(ParameterDocumentTest, EmptyTextIsANodeWithoutParameters) {
  EXPECT_EQ(ParameterDocument("").Value("GUID"), "");
}

TEST(ParameterDocumentTest, TextThatIsNotXmlFails) {
  for (const char* text : {"GUID=1", "<params><param>", "<params/><params/>"})
    EXPECT_THROW(ParameterDocument{text}, XmlFormatError) << text;
}

}  // namespace
}  // namespace pyravex
