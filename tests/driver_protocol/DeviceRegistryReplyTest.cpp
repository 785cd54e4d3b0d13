/*
 * Tests turning a device-registry XML reply into state definitions. Only state elements under drv
 * elements of a DeviceRegistry root become items, in document order, and malformed ones are
 * dropped without any diagnostic. A parse failure returns nothing and reports exactly one
 * diagnostic through the callback, while a well-formed document with another root returns nothing
 * and reports nothing. When a copy path is given, the reply is also saved there as UTF-8, but only
 * if it parsed.
 */
#include "driver/protocol/DeviceRegistryReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/Encoding.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using testkit::ReadFile;
using testkit::TempFolder;

class DeviceRegistryReplyTest : public testing::Test {
 protected:
  // Diagnostics pass through the callback into diagnostics_; the copy path defaults to none, so no
  // file is written.
  std::vector<TDevStateItem> Parse(std::string_view reply, const ReplyCopy& copy = std::nullopt) {
    return ParseDeviceRegistry(reply, copy,
                               [this](const std::string& text) { diagnostics_.push_back(text); });
  }

  std::vector<std::string> diagnostics_;
};

// A state is kept only with a non-negative numeric id, a code and a class; a drv without an id
// gives an empty type, and children of other elements are ignored.
TEST_F(DeviceRegistryReplyTest, ReadsEveryValidStateInDocumentOrder) {
  const auto definitions =
      Parse(R"(<?xml version="1.0" encoding="utf-8"?>)"
            R"(<DeviceRegistry>)"
            R"(<drv id="TYPE-1">)"
            R"(<state id="130" code="Fire" class="Fire" affectChildren="1"/>)"
            R"(<state id="3" code="Norm" class="Normal"/>)"
            R"(<state id="-1" code="Neg" class="Fire"/>)"
            R"(<state id="x" code="Bad" class="Fire"/>)"
            R"(<state id="5" code="NoClass"/>)"
            R"(<state id="6" class="Alarm"/>)"
            R"(<state code="NoId" class="Alarm"/>)"
            R"(<state id="7" code="True" class="Warning" affectChildren="true"/>)"
            R"(<other id="8" code="Other" class="Fire"/>)"
            R"(</drv>)"
            R"(<drv id="{TYPE-2}"><state id="0" code="OnGuard" class="OnGuard"/></drv>)"
            R"(<drv><state id="9" code="NoType" class="Malfunction"/></drv>)"
            R"(<notdrv id="TYPE-3"><state id="1" code="X" class="Fire"/></notdrv>)"
            R"(</DeviceRegistry>)");

  struct Expected {
    const char* Type;
    const char* Code;
    LONG StateId;
    LONG HostState;
    bool AffectChildren;
  };
  // Five survive. affectChildren counts only as "1" ("true" gives false), braces in the type id
  // are kept as written, and HostState is the class mapped to a host number, such as Fire to 4 and
  // Normal to -1.
  const Expected expected[] = {
      {"TYPE-1", "Fire", 130, 4, true}, {"TYPE-1", "Norm", 3, -1, false},
      {"TYPE-1", "True", 7, 49, false}, {"{TYPE-2}", "OnGuard", 0, 34, false},
      {"", "NoType", 9, 5, false},
  };
  ASSERT_EQ(definitions.size(), std::size(expected));
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    EXPECT_EQ(definitions[i].TypeGuid, expected[i].Type) << i;
    EXPECT_EQ(definitions[i].Code, expected[i].Code) << i;
    EXPECT_EQ(definitions[i].StateId, expected[i].StateId) << i;
    EXPECT_EQ(definitions[i].HostState, expected[i].HostState) << i;
    EXPECT_EQ(definitions[i].AffectChildren, expected[i].AffectChildren) << i;
  }
  // Dropped elements are not failures, so they leave no diagnostic.
  EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(DeviceRegistryReplyTest, ReplyInWindows1251KeepsCyrillicCodes) {
  // The bytes are Windows-1251 and declare so, so the parser must honour the declared encoding;
  // the code must come back as the UTF-8 text.
  const std::string reply = text::Utf8ToCp1251(
      R"(<?xml version="1.0" encoding="windows-1251"?>)"
      R"(<DeviceRegistry><drv id="T"><state id="1" code="Пожар" class="Fire"/></drv>)"
      R"(</DeviceRegistry>)");
  const auto definitions = Parse(reply);
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].Code, "Пожар");
}

TEST_F(DeviceRegistryReplyTest, FailuresEndTheParseWithOneDiagnostic) {
  struct Case {
    const char* Description;
    const char* Reply;
  };
  // Three ways to fail: text that is not XML, an unclosed element, and no input at all.
  const Case cases[] = {
      {"plain text", "DeviceRegistry"},
      {"truncated document", "<DeviceRegistry><drv id=\"T\"><state id=\"1\""},
      {"empty reply", ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count of one covers only that case's parse.
    diagnostics_.clear();
    EXPECT_TRUE(Parse(c.Reply).empty()) << c.Description;
    ASSERT_EQ(diagnostics_.size(), 1u) << c.Description;
    // Every failure gives the fixed prefix, then the error code and the failure's message; the
    // length check proves something follows the prefix.
    EXPECT_TRUE(diagnostics_[0].starts_with("Ошибка парсинга мета-данных. Код ошибки "))
        << diagnostics_[0];
    EXPECT_GT(diagnostics_[0].size(),
              std::string("Ошибка парсинга мета-данных. Код ошибки ").size())
        << "the failure's message follows";
  }
}

// The drv and state content would be valid under DeviceRegistry; under another root it is ignored
// entirely.
TEST_F(DeviceRegistryReplyTest, OtherRootGivesNoDefinitionsAndNoDiagnostic) {
  EXPECT_TRUE(
      Parse(R"(<States><drv id="T"><state id="1" code="C" class="Fire"/></drv></States>)").empty());
  EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(DeviceRegistryReplyTest, CopyIsSavedAsUtf8WhenAsked) {
  TempFolder folder;
  const auto copy = folder.Path() / "Meta.xml";
  const std::string reply = text::Utf8ToCp1251(
      R"(<?xml version="1.0" encoding="windows-1251"?><DeviceRegistry><drv id="Т"/></DeviceRegistry>)");
  Parse(reply, copy);
  const std::string saved = ReadFile(copy);
  EXPECT_TRUE(saved.starts_with(R"(<?xml version="1.0" encoding="utf-8"?>)")) << saved;
  EXPECT_NE(saved.find(R"(<drv id="Т")"), std::string::npos) << saved;

  // An unparseable reply writes no copy, even when a path is given.
  Parse("not xml", folder.Path() / "Other.xml");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Other.xml"));
}

}  // namespace
}  // namespace pyravex
