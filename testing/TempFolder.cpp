/*
 * Creates a unique folder under the system temporary folder, named after the running GoogleTest
 * test, and removes it with its contents on destruction. Outside a test the name falls back to
 * "run".
 */
#include "testing/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>

#include <gtest/gtest.h>

namespace pyravex::testkit {
namespace {

// "Suite-Test" of the running test, with the characters a file name cannot hold replaced.
std::string RunningTestName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test)
    return "run";
  std::string name = std::string(test->test_suite_name()) + "-" + test->name();
  // Parameterised tests put '/' in their names, which would otherwise read as a folder separator.
  for (char& c : name)
    if (c == '/')
      c = '_';
  return name;
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("pyravex-" + RunningTestName() + "-XXXXXX"))
          .string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string
  // that then becomes the path.
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; a failed removal is dropped.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pyravex::testkit
