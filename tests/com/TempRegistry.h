#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Points the registration store at a fresh file of the test's own for the test's duration.
class TempRegistry : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("com-tests-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ::setenv("VELANTIS_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VELANTIS_REGISTRY");
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
};
