// A driver's database update scripts applied to the host database, version by version.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/com/ComObject.h"
#include "common/com/Variant.h"
#include "host/run/DriverUpdates.h"
#include "host/storage/NewDatabase.h"
#include "testing/TempFolder.h"

namespace {

// The driver number under which the installed update version is recorded;
// EachDriverNumberKeepsItsOwnVersion checks that another number has its own record.
constexpr LONG kDriverNumber = 268;

// A driver's information object with a history of update versions and a script for some of them.
class HistoryInfo : public com::ComObject<IBDriverInfo> {
 public:
  // versions is the update history in order; scripts maps some of those versions to SQL text.
  HistoryInfo(std::vector<std::string> versions, std::map<std::string, std::string> scripts)
      : versions_(std::move(versions)), scripts_(std::move(scripts)) {}

  HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override {
    *version = com::Utf8ToBstr("1.0.4");
    return S_OK;
  }
  // The versions after `from`, or all of them when `from` is not one.
  HRESULT STDMETHODCALLTYPE GetUpdateVersions(BSTR from, VARIANT* result) override {
    // Every from argument is recorded, so a test can see which installed version
    // ApplyDriverUpdates passed in.
    asked.push_back(com::BstrToUtf8(from));
    auto first = std::find(versions_.begin(), versions_.end(), com::BstrToUtf8(from));
    // From a version in the list, the result starts just after it; from anything else, at the
    // start. With {"0","1.0","1.1"}, "1.1" gives an empty array and "" gives all three.
    first = first == versions_.end() ? versions_.begin() : first + 1;
    SAFEARRAY* array =
        SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(versions_.end() - first));
    LONG index = 0;
    for (auto version = first; version != versions_.end(); ++version, ++index)
      SafeArrayPutElement(array, &index, com::Bstr(*version).Get());
    VariantInit(result);
    result->vt = VT_ARRAY | VT_BSTR;
    result->parray = array;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetScriptForVersion(BSTR version, VARIANT* script) override {
    const auto found = scripts_.find(com::BstrToUtf8(version));
    VariantInit(script);
    script->vt = VT_BSTR;
    // A version with no script gets an empty string, which the code under test must still record
    // as applied.
    script->bstrVal = com::Utf8ToBstr(found == scripts_.end() ? "" : found->second);
    return S_OK;
  }

  std::vector<std::string> asked;

 private:
  std::vector<std::string> versions_;
  std::map<std::string, std::string> scripts_;
};

class DriverUpdatesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from a new database with default options, opened through the same
    // HostDatabase the updates use.
    host::storage::CreateNewDatabase(folder_ / "site.db", {});
    database_ = host::storage::HostDatabase::Open(folder_ / "site.db");
  }

  bool HasTable(const std::string& name) {
    return database_->Use([&](host::storage::Connection& connection) {
      // sqlite_master lists every table, so Step finds a row only when the named table exists.
      auto select = connection.Prepare("SELECT 1 FROM sqlite_master WHERE name = ?");
      select.BindAll(name);
      return select.Step();
    });
  }

  pyravex::testkit::TempFolder folder_;
  std::unique_ptr<host::storage::HostDatabase> database_;
};

TEST_F(DriverUpdatesTest, AFreshDatabaseGetsEveryVersionInOrderAndThenNone) {
  auto info = com::MakeCom<HistoryInfo>(
      std::vector<std::string>{"0", "1.0", "1.1"},
      std::map<std::string, std::string>{
          {"1.0", "CREATE TABLE rubezh_a (x);"},
          {"1.1", "CREATE TABLE rubezh_b (y); INSERT INTO rubezh_b VALUES (1);"}});
  // The result lists each applied version in order, with its version text and script size in
  // bytes.
  const auto applied = host::run::ApplyDriverUpdates(*database_, *info.Get(), kDriverNumber);
  ASSERT_EQ(applied.size(), 3u);
  EXPECT_EQ(applied[0].version, "0");
  EXPECT_EQ(applied[0].scriptBytes, 0u) << "a version without a script is recorded all the same";
  EXPECT_EQ(applied[1].version, "1.0");
  EXPECT_EQ(applied[2].version, "1.1");
  EXPECT_TRUE(HasTable("rubezh_a"));
  EXPECT_TRUE(HasTable("rubezh_b"));
  EXPECT_EQ(host::run::InstalledUpdateVersion(*database_, kDriverNumber), "1.1");

  // The second run asks from the recorded "1.1", gets no later version, and applies nothing.
  EXPECT_TRUE(host::run::ApplyDriverUpdates(*database_, *info.Get(), kDriverNumber).empty());
  // The first run asked from "", as no version was installed; the second asked from "1.1".
  EXPECT_EQ(info->asked, (std::vector<std::string>{"", "1.1"}));
}

TEST_F(DriverUpdatesTest, AFailingScriptStopsAtItsVersionAndLeavesNothingOfIt) {
  auto info = com::MakeCom<HistoryInfo>(
      std::vector<std::string>{"1.0", "1.1", "1.2"},
      std::map<std::string, std::string>{
          {"1.0", "CREATE TABLE rubezh_a (x);"},
          {"1.1", "CREATE TABLE rubezh_b (y); INSERT INTO no_such_table VALUES (1);"},
          {"1.2", "CREATE TABLE rubezh_c (z);"}});
  try {
    // 1.0 applies. 1.1 creates its table and then fails on the missing table, so the call must
    // throw, naming that update.
    host::run::ApplyDriverUpdates(*database_, *info.Get(), kDriverNumber);
    FAIL() << "the failing script went unnoticed";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("update 1.1"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(HasTable("rubezh_a"));
  // Checking rubezh_b here requires the whole 1.1 script to be undone, not only its failing
  // statement.
  EXPECT_FALSE(HasTable("rubezh_b")) << "the failed script's first statement was kept";
  EXPECT_FALSE(HasTable("rubezh_c"));
  // The recorded version stays at 1.0, the last update that succeeded, and 1.2 is never tried.
  EXPECT_EQ(host::run::InstalledUpdateVersion(*database_, kDriverNumber), "1.0");
}

TEST_F(DriverUpdatesTest, EachDriverNumberKeepsItsOwnVersion) {
  auto info = com::MakeCom<HistoryInfo>(std::vector<std::string>{"0"},
                                        std::map<std::string, std::string>{});
  host::run::ApplyDriverUpdates(*database_, *info.Get(), kDriverNumber);
  EXPECT_EQ(host::run::InstalledUpdateVersion(*database_, kDriverNumber), "0");
  // A driver number with nothing recorded gives an empty version.
  EXPECT_EQ(host::run::InstalledUpdateVersion(*database_, 300), "");
}

}  // namespace
