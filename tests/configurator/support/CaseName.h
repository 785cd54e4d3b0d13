#pragma once

#include <cctype>
#include <ostream>
#include <string>

namespace pyratune::testing_support {

// A test name made of a case's description: letters and digits kept, everything else "_".
inline std::string CaseName(const std::string& description) {
  std::string name;
  for (const char c : description)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// For INSTANTIATE_TEST_SUITE_P: names each row by its Description.
struct ByDescription {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.Description);
  }
};

}  // namespace pyratune::testing_support

namespace pyratune {
namespace {

// Prints a table's row by its description wherever GoogleTest shows a parameter. The rows are
// declared in the same unnamed namespace of each test file, where argument lookup finds this.
template <class Case>
requires requires(const Case& row) {
  row.Description;
}
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.Description;
}

}  // namespace
}  // namespace pyratune
