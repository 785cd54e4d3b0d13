/*
 * Gives each test a scratch directory under the system temp path, named from the process id, the
 * suite and the test name. It is emptied and created on construction and removed with its contents
 * on destruction. Copying is deleted, so one object owns each directory.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh folder of the running test's own, removed when it goes.
class TempFolder {
 public:
  TempFolder() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized test names contain slashes, which would make nested paths, so they become
    // underscores.
    for (char& c : name) {
      if (c == '/')
        c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("host-tests-" + std::to_string(::getpid()) + "-" + name);
    // Clears anything left under the same pid and name before creating the directory.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // The error_code overload is used so the destructor does not throw if removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};
