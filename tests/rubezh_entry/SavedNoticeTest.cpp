// Which platforms are told that the configuration was saved.
#include <gtest/gtest.h>

#include "configurator/rubezh/entry/SavedNotice.h"

namespace pyratune {
namespace {

TEST(SavedNoticeTest, OnlyVersion20AndUnknownVersionsAreTold) {
  struct Case {
    std::optional<std::string> Version;
    bool Told;
  };
  // The cases fit a check on the start of the string. "2.05" is told because it begins with "2.0",
  // while "12.0" and " 2.0" are not. A missing version counts as told.
  const Case cases[] = {
      {"2.0", true}, {"2.0.5", true}, {"2.05", true}, {std::nullopt, true}, {"2.1", false},
      {"2.", false}, {"", false},     {"3.0", false}, {"12.0", false},      {" 2.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TellsPlatformOfSave(c.Version), c.Told) << c.Version.value_or("(none)");
}

}  // namespace
}  // namespace pyratune
