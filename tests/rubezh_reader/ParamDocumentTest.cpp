/*
 * Tests ParamDocument, a list of parameters that each have a name, a value and a visible flag, and
 * that serialises to XML text. The tests cover serialisation with the windows-1251 declaration and
 * escaping, and lookup by the first exact name through GetParamValue and GetParamInt. They also
 * cover large documents, reuse after Clear, copies, and loading text back, including what a
 * rejected load leaves behind.
 */
#include "configurator/rubezh/reader/ParamDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace rubezh;

TEST(ParamDocument, SerialisesWithDeclarationAndWithoutWhitespace) {
  ParamDocument document;
  // With no parameters even the params root is left out, so an empty document is just the
  // declaration.
  EXPECT_EQ(document.ToXmlText(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>")
      << "the root appears only with the first parameter";

  // The value checks escaping: <, > and & are escaped while double quotes stay as written. The
  // last argument is written as False or True.
  AddParam(document, "Название", "Зона <1> & \"2\"", false);
  AddParam(document, "Описание", "Холл", true);
  EXPECT_EQ(document.ToXmlText(),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params>"
            "<param><name>Название</name><value>Зона &lt;1&gt; &amp; \"2\"</value>"
            "<visible>False</visible></param>"
            "<param><name>Описание</name><value>Холл</value><visible>True</visible></param>"
            "</params>");
}

// With duplicate names the first one wins. A missing name reads as an empty value or 0, and so
// does a non-numeric value, so callers cannot tell those cases from a stored empty or zero.
TEST(ParamDocument, LookupTakesTheFirstExactMatch) {
  ParamDocument document;
  AddParam(document, "GUID", "first", false);
  AddParam(document, "GUID", "second", false);
  AddParam(document, "Индекс", "-12", false);
  AddParam(document, "Пусто", "", false);
  EXPECT_EQ(GetParamValue(document, "GUID"), "first");
  EXPECT_EQ(GetParamValue(document, "guid"), "") << "names are case-sensitive";
  EXPECT_EQ(GetParamValue(document, "GUI"), "");
  EXPECT_EQ(GetParamValue(document, "Пусто"), "");
  EXPECT_EQ(GetParamInt(document, "Индекс"), -12);
  EXPECT_EQ(GetParamInt(document, "GUID"), 0) << "not a number";
  EXPECT_EQ(GetParamInt(document, "Нет такого"), 0);
}

TEST(ParamDocument, KeepsEveryParameterOfALargeDocument) {
  ParamDocument document;
  const std::string longValue(100000, 'v');
  for (int i = 0; i < 200; ++i)
    AddParam(document, "П" + std::to_string(i), i == 150 ? longValue : std::to_string(i), i % 2);
  ASSERT_EQ(document.Count(), 200u);
  const std::vector<ParamView> params = document.Params();
  ASSERT_EQ(params.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(params[i].Name, "П" + std::to_string(i));
    EXPECT_EQ(params[i].Visible, i % 2 == 1);
  }
  EXPECT_EQ(params[150].Value, longValue);
  EXPECT_EQ(document.At(199).Value, "199");
  EXPECT_EQ(GetParamInt(document, "П151"), 151);
  // At checks its index: 200 parameters means 199 is the last valid one.
  EXPECT_THROW(document.At(200), std::out_of_range);
}

TEST(ParamDocument, ClearedDocumentIsLikeANewOne) {
  ParamDocument reused;
  AddParam(reused, "Название", std::string(600, 'x'), true);
  AddParam(reused, "GUID", "old", false);
  reused.Clear();
  EXPECT_EQ(reused.Count(), 0u);
  // After Clear the document must compare equal to a default-constructed one, not just report a
  // zero count.
  EXPECT_EQ(reused, ParamDocument());
  EXPECT_EQ(GetParamValue(reused, "GUID"), "") << "nothing of the old content is found";

  ParamDocument fresh;
  for (ParamDocument* document : {&reused, &fresh}) {
    AddParam(*document, "GUID", "new", true);
    AddParam(*document, "Пусто", "", false);
  }
  EXPECT_EQ(reused, fresh);
  EXPECT_EQ(reused.ToXmlText(), fresh.ToXmlText());
  const ParamDocument copy = reused;
  // The copy is checked too, so nothing left over from before Clear may travel with it.
  EXPECT_EQ(copy, fresh) << "a copy of a reused document holds only its parameters";
}

TEST(ParamDocument, RoundTripsThroughThePlatformText) {
  ParamDocument written;
  // The backslash and the empty value must survive writing and reading back unchanged.
  AddParam(written, "Короткая адресация", "0\\1", false);
  AddParam(written, "Заводской номер", "104233", true);
  AddParam(written, "Пусто", "", true);
  ParamDocument read;
  ASSERT_TRUE(read.LoadXmlText(written.ToXmlText()));
  EXPECT_EQ(read.ToXmlText(), written.ToXmlText());
}

TEST(ParamDocument, LoadsWhatThePlatformHoldsAndNothingFromBrokenText) {
  ParamDocument document;
  // The note element is skipped, giving 3 parameters. A self-closed value reads as empty. A
  // missing visible element, or any text other than exactly True, reads as false.
  ASSERT_TRUE(document.LoadXmlText(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params>"
      "<param><name>GUID</name><value/><visible>True</visible></param>"
      "<param><name>GUID</name><value>late</value></param>"
      "<note><name>GUID</name><value>not a param</value></note>"
      "<param><name>Вид</name><value>x</value><visible>true</visible></param></params>"));
  ASSERT_EQ(document.Count(), 3u);
  EXPECT_EQ(GetParamValue(document, "GUID"), "") << "the first match has an empty value";
  EXPECT_TRUE(document.At(0).Visible);
  EXPECT_EQ(document.At(1).Value, "late");
  EXPECT_FALSE(document.At(1).Visible) << "no visible element";
  EXPECT_EQ(document.At(2).Name, "Вид");
  EXPECT_FALSE(document.At(2).Visible) << "only exactly \"True\" is visible";

  // Both rejected inputs return false and empty the document, including the parameter added just
  // before.
  EXPECT_FALSE(document.LoadXmlText("")) << "an empty platform string";
  EXPECT_EQ(document.Count(), 0u);
  AddParam(document, "GUID", "x", false);
  EXPECT_FALSE(document.LoadXmlText("<params><param>"));
  EXPECT_EQ(document.Count(), 0u) << "a failed load leaves nothing of the old content";
}

}  // namespace
