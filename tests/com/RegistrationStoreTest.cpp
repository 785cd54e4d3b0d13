#include "common/com/RegistrationStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "tests/com/TempRegistry.h"

namespace {

using RegistrationStoreTest = TempRegistry;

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
    com::ParseRegistryKeys("[ok]\na=1\nb=an escape \\t it never writes\n");
    FAIL() << "a malformed escape was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
  }
}

TEST_F(RegistrationStoreTest, AbsentFileIsAnEmptyStoreAndUpdatesPersist) {
  const auto store = com::RegistrationStore::Default();
  EXPECT_EQ(store.File(), folder_ / "registry.ini");
  EXPECT_TRUE(store.Read().empty());
  store.Update([](com::RegistryKeys& keys) { keys["A"]["x"] = "1"; });
  EXPECT_EQ(com::RegistrationStore(folder_ / "registry.ini").Read().at("A").at("x"), "1");
}

TEST_F(RegistrationStoreTest, CorruptFileIsReportedNotTakenAsEmpty) {
  std::ofstream(folder_ / "registry.ini") << "garbage without a key\n";
  const auto store = com::RegistrationStore::Default();
  EXPECT_THROW(store.Read(), std::runtime_error);
  EXPECT_THROW(store.Update([](com::RegistryKeys&) {}), std::runtime_error);
}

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
