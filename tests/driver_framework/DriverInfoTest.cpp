/*
 * Tests the driver information classes: the version history that GetUpdateVersions walks, the
 * identity TRubezhR3CatInfo reports through its interfaces, and the update scripts that
 * GetScriptForVersion reads from disk. Version lists come back as a VARIANT holding a zero-based
 * SAFEARRAY of BSTRs, which Texts unpacks into UTF-8 strings for comparison. HistoryInfo supplies
 * a four-entry history so that first, middle, newest and unknown starting points give different
 * answers. UpdateScripts writes files into the Updates folder beside the test program and removes
 * each file it wrote when the test ends.
 */
#include "driver/product/TRubezhR3CatInfo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/com/ModulePath.h"

namespace {

// Unpacks a one-dimensional BSTR SAFEARRAY into UTF-8 strings, failing the test if the variant has
// another type or the array does not start at index 0. The bounds start at 0 and -1 so that,
// should a bound query fail, the loop runs zero times and the result is empty.
std::vector<std::string> Texts(const VARIANT& value) {
  EXPECT_EQ(value.vt, VT_ARRAY | VT_BSTR);
  std::vector<std::string> texts;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(value.parray, 1, &low);
  SafeArrayGetUBound(value.parray, 1, &high);
  EXPECT_EQ(low, 0);
  for (LONG index = low; index <= high; ++index) {
    com::Bstr text;
    SafeArrayGetElement(value.parray, &index, text.Out());
    texts.push_back(text.Utf8());
  }
  return texts;
}

// A driver information class with a longer version history than the Rubezh driver's.
class HistoryInfo : public pyravex::TDriverInfo {
 public:
  // Versions is the base class's history list. With these four entries, asking from "1.1" leaves
  // only "2.0", while a start that is not in the list gets all four back.
  HistoryInfo() { Versions = {"0", "1.0", "1.1", "2.0"}; }
};

struct UpdateCase {
  const char* description;
  const char* fromVersion;
  std::vector<std::string> expected;
};

// Names the case by its description in test listings.
void PrintTo(const UpdateCase& value, std::ostream* out) {
  *out << value.description;
}

class UpdateVersions : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateVersions, AreTheVersionsAfterTheGivenOneOrAllOfThem) {
  auto info = com::MakeCom<HistoryInfo>();
  VARIANT versions;
  com::Bstr from(GetParam().fromVersion);
  ASSERT_EQ(info->GetUpdateVersions(from.Get(), &versions), S_OK);
  EXPECT_EQ(Texts(versions), GetParam().expected) << GetParam().description;
  VariantClear(&versions);
}

// Each case pairs a start with what should follow it. A known start yields only the later entries
// and the newest yields none. A start absent from the list, including empty text, yields every
// entry.
INSTANTIATE_TEST_SUITE_P(History, UpdateVersions,
                         testing::Values(UpdateCase{"first version", "0", {"1.0", "1.1", "2.0"}},
                                         UpdateCase{"middle version", "1.1", {"2.0"}},
                                         UpdateCase{"newest version", "2.0", {}},
                                         UpdateCase{
                                             "unknown version", "0.9", {"0", "1.0", "1.1", "2.0"}},
                                         UpdateCase{"empty text", "", {"0", "1.0", "1.1", "2.0"}}));

TEST(RubezhCatInfo, ServesTheDriversIdentity) {
  auto info = com::MakeCom<pyravex::TRubezhR3CatInfo>();
  // The object must answer both its own interface and the generic driver information interface.
  EXPECT_TRUE(info.As<IRubezhR3CatInfo>());
  auto asInfo = info.As<IBDriverInfo>();
  ASSERT_TRUE(asInfo);
  com::Bstr version;
  ASSERT_EQ(asInfo->GetVersion(version.Out()), S_OK);
  EXPECT_EQ(version.Utf8(), "1.0.4");
  LONG number = 0;
  ASSERT_EQ(info->GetDriverNumber(&number), S_OK);
  EXPECT_EQ(number, 268);
  CLSID clsid{};
  ASSERT_EQ(info->GetDriverClassId(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_PyravexClass);
}

// The Rubezh history is only {"0"}. From "0" nothing follows. An empty start and the current
// version "1.0.4" are not in the list, so both get the whole list back.
TEST(RubezhCatInfo, UpdateVersionsKeepTheBaseListOfOneZero) {
  auto info = com::MakeCom<pyravex::TRubezhR3CatInfo>();
  VARIANT versions;
  com::Bstr zero("0"), empty(""), current("1.0.4");
  ASSERT_EQ(info->GetUpdateVersions(zero.Get(), &versions), S_OK);
  EXPECT_EQ(Texts(versions), std::vector<std::string>{});
  VariantClear(&versions);
  ASSERT_EQ(info->GetUpdateVersions(empty.Get(), &versions), S_OK);
  EXPECT_EQ(Texts(versions), std::vector<std::string>{"0"});
  VariantClear(&versions);
  ASSERT_EQ(info->GetUpdateVersions(current.Get(), &versions), S_OK);
  EXPECT_EQ(Texts(versions), std::vector<std::string>{"0"});
  VariantClear(&versions);
}

// The scripts live in "Updates" beside the module that holds the driver information class; in
// this test that module is the test program itself.
class UpdateScripts : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = com::ThisModulePath().parent_path() / "Updates";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    for (const auto& file : written_)
      std::filesystem::remove(file);
  }
  void Write(const std::string& name, const std::string& bytes) {
    written_.push_back(folder_ / name);
    // The path is recorded before writing so that TearDown removes the file even if a later check
    // fails.
    std::ofstream(written_.back(), std::ios::binary) << bytes;
  }
  // Asks a fresh TRubezhR3CatInfo for the script of a version and checks the HRESULT. It also
  // checks that the result is a BSTR variant even when no script exists. The text is copied out as
  // UTF-8 before the variant is freed.
  std::string Script(const std::string& version, HRESULT expected = S_OK) {
    auto info = com::MakeCom<pyravex::TRubezhR3CatInfo>();
    VARIANT script;
    com::Bstr text(version);
    EXPECT_EQ(info->GetScriptForVersion(text.Get(), &script), expected);
    EXPECT_EQ(script.vt, VT_BSTR);
    const std::string result = com::BstrToUtf8(script.bstrVal);
    VariantClear(&script);
    return result;
  }

  std::filesystem::path folder_;
  std::vector<std::filesystem::path> written_;
};

TEST_F(UpdateScripts, MissingScriptIsAnEmptyTextAndSuccess) {
  EXPECT_EQ(Script("9.9.9-absent"), "");
}

TEST_F(UpdateScripts, ScriptIsReadWholeFromWindows1251) {
  // "ALTER TABLE Зоны;" with the Cyrillic word in windows-1251 bytes.
  Write("7.7.7-test.sql", "ALTER TABLE \xC7\xEE\xED\xFB;\r\n");
  // The file name is the version plus ".sql". The bytes come back converted to UTF-8, and the CRLF
  // line ending is kept.
  EXPECT_EQ(Script("7.7.7-test"), "ALTER TABLE Зоны;\r\n");
}

TEST_F(UpdateScripts, VersionCannotNameAFileOutsideTheUpdatesFolder) {
  // The file sits one level above Updates, so "../outside-test" would reach it if the version were
  // joined to the folder as a plain path. The empty result shows that it is not served.
  std::ofstream(folder_.parent_path() / "outside-test.sql") << "secret";
  EXPECT_EQ(Script("../outside-test"), "");
  std::filesystem::remove(folder_.parent_path() / "outside-test.sql");
}

}  // namespace
