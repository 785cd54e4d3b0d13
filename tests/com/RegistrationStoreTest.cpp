/*
 * Tests the registry text format and the store that keeps it in a file. Values full of syntax must
 * round-trip, and malformed text must name its line. The file's place comes from the environment,
 * a store other users could write is refused, and concurrent updates lose nothing. Fixture tests
 * use TempRegistry, which points VELANTIS_REGISTRY at a fresh file for each test.
 */
#include "common/com/RegistrationStore.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "common/posix/TrustedPath.h"
#include "testing/Files.h"
#include "tests/com/TempRegistry.h"
#include "tests/com/UntrustedFiles.h"

namespace {

using RegistrationStoreTest = TempRegistry;

// Key names hold backslashes and braces, a value name holds '=', and a value holds '=', a newline
// and a backslash. The empty name and the key with no values must also survive formatting and
// parsing.
TEST(RegistryText, RoundTripsValuesThatLookLikeSyntax) {
  const com::RegistryKeys keys{
      {"CLSID\\{X}", {{"", "default"}, {"a=b", "c=d"}, {"multi", "line\none\\two"}}},
      {"Component Categories\\{Y}", {{"409", "Velantis OrkamV1 Drivers info"}}},
      {"Empty key", {}},
  };
  EXPECT_EQ(com::ParseRegistryKeys(com::FormatRegistryKeys(keys)), keys);
}

TEST(RegistryText, NamesTheLineOfAMalformedEntry) {
  try {
    com::ParseRegistryKeys("[ok]\na=1\nno equals sign here\n");
    FAIL() << "a malformed line was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
  }
  EXPECT_THROW(com::ParseRegistryKeys("value=before any key\n"), std::runtime_error);
  try {
    // A \t escape is one the formatter never writes, so the parser must refuse it and name its
    // line.
    com::ParseRegistryKeys("[ok]\na=1\nb=an escape \\t it never writes\n");
    FAIL() << "a malformed escape was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
  }
}

TEST_F(RegistrationStoreTest, AbsentFileIsAnEmptyStoreAndUpdatesPersist) {
  const auto store = com::RegistrationStore::Default();
  // The fixture's VELANTIS_REGISTRY names the file, and Default uses that path as it is.
  EXPECT_EQ(store.File(), folder_ / "registry.ini");
  EXPECT_TRUE(store.Read().empty());
  store.Update([](com::RegistryKeys& keys) { keys["A"]["x"] = "1"; });
  // A missing file reads as empty and Update creates it. Reading through a second store shows the
  // change reached the disk.
  EXPECT_EQ(com::RegistrationStore(folder_ / "registry.ini").Read().at("A").at("x"), "1");
}

TEST_F(RegistrationStoreTest, CorruptFileIsReportedNotTakenAsEmpty) {
  std::ofstream(folder_ / "registry.ini") << "garbage without a key\n";
  const auto store = com::RegistrationStore::Default();
  // Text with no key header must raise, on Update as well as on Read, so a damaged file is never
  // overwritten as if it were empty.
  EXPECT_THROW(store.Read(), std::runtime_error);
  EXPECT_THROW(store.Update([](com::RegistryKeys&) {}), std::runtime_error);
}

TEST(RegistrationStorePlace, ComesFromTheEnvironmentAndNeverFromASharedFolder) {
  struct Case {
    const char* description;
    std::optional<std::string> registry, dataHome, home;
    std::optional<std::string> expected;  // nothing: refused
  };
  // VELANTIS_REGISTRY is used as it is. Otherwise XDG_DATA_HOME/velantis is used, and otherwise
  // HOME/.local/share/velantis. Empty values are skipped like unset ones.
  const Case cases[] = {
      {"the store named outright", "/srv/site/registry.ini", "/data", "/home/u",
       "/srv/site/registry.ini"},
      {"under the XDG data folder", std::nullopt, "/data", "/home/u",
       "/data/velantis/registry.ini"},
      {"under the home folder", std::nullopt, std::nullopt, "/home/u",
       "/home/u/.local/share/velantis/registry.ini"},
      {"empty values count as unset", "", "", "/home/u",
       "/home/u/.local/share/velantis/registry.ini"},
      {"none of them: no guess", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each ScopedEnvironment sets its variable, or unsets it for nullopt, for one loop pass only.
    const pyravex::testkit::ScopedEnvironment registry("VELANTIS_REGISTRY", c.registry);
    const pyravex::testkit::ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    const pyravex::testkit::ScopedEnvironment home("HOME", c.home);
    if (c.expected) {
      EXPECT_EQ(com::RegistrationStore::DefaultPath(), *c.expected);
      continue;
    }
    // With none of the variables set, DefaultPath must throw, and the message must name the
    // variables that would place the store.
    try {
      const auto guessed = com::RegistrationStore::DefaultPath();
      ADD_FAILURE() << "the store was placed at " << guessed;
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("VELANTIS_REGISTRY"), std::string::npos) << message;
      EXPECT_NE(message.find("HOME"), std::string::npos) << message;
    }
  }
}

TEST(RegistrationStoreTrust, AStoreAnotherUserCouldWriteIsNeitherReadNorUpdated) {
  const std::string content = "[A]\nx=1\n";
  // Each case first confirms the file reads, then opens it to others. Cases needing root are
  // skipped when Apply returns false.
  for (const UntrustedCase& c : kUntrustedCases) {
    SCOPED_TRACE(c.description);
    pyravex::testkit::TempFolder folder;
    const auto file = folder / "registry.ini";
    pyravex::testkit::WriteFile(file, content);
    const com::RegistrationStore store(file);
    ASSERT_EQ(store.Read().at("A").at("x"), "1") << "the store is trusted before the change";
    if (!c.Apply(file))
      continue;
    try {
      store.Read();
      ADD_FAILURE() << "the store was read";
    } catch (const posix::UntrustedPathError& error) {
      // The message must contain the folder's path, so the refused location can be found.
      EXPECT_NE(std::string(error.what()).find(folder.Path().string()), std::string::npos)
          << error.what();
    }
    EXPECT_THROW(store.Update([](com::RegistryKeys& keys) { keys["B"]["y"] = "2"; }),
                 posix::UntrustedPathError);
    // The refused Update must leave the file's content unchanged.
    EXPECT_EQ(pyravex::testkit::ReadFile(file), content);
  }
}

// Under umask 002 the file is 0664 and its folder 0775, both group-writable. The group holds only
// this user, so the store must still be read.
TEST(RegistrationStoreTrust, FilesOnlyTheUsersOwnPrivateGroupMayWriteAreTrusted) {
  // What umask 002 makes of them on Debian, where each user has a group of their own.
  const passwd* user = ::getpwuid(::geteuid());
  const group* own = ::getgrgid(::getegid());
  // The group counts as private only when it is named after the user and lists no members.
  // Otherwise the case cannot be shown here, and the test is skipped.
  if (!user || !own || std::string(own->gr_name) != user->pw_name || own->gr_mem[0] != nullptr)
    GTEST_SKIP() << "the user's group is not a private one";
  pyravex::testkit::TempFolder folder;
  const auto file = folder / "registry.ini";
  pyravex::testkit::WriteFile(file, "[A]\nx=1\n");
  ::chmod(folder.Path().c_str(), 0775);
  ::chmod(file.c_str(), 0664);
  EXPECT_EQ(com::RegistrationStore(file).Read().at("A").at("x"), "1");
}

// Four writers each add 25 values under their own key. Finding all 25 under every key shows that
// no Update wrote over another's changes.
TEST_F(RegistrationStoreTest, ConcurrentUpdatesLoseNothing) {
  const auto store = com::RegistrationStore::Default();
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 25; ++i) {
        store.Update([&](com::RegistryKeys& keys) {
          keys["Writer " + std::to_string(w)][std::to_string(i)] = "done";
        });
      }
    });
  }
  for (auto& writer : writers)
    writer.join();
  const auto keys = store.Read();
  for (int w = 0; w < 4; ++w)
    EXPECT_EQ(keys.at("Writer " + std::to_string(w)).size(), 25u) << w;
}

}  // namespace
