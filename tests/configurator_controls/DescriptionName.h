#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace configurator::testing {

// Names a row of a test table after its description: letters and digits kept, anything else
// becomes "_". For the last argument of INSTANTIATE_TEST_SUITE_P.
struct DescriptionName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char c : std::string(info.param.Description))
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
  }
};

}  // namespace configurator::testing
