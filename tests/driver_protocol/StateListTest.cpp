// A pushed list of state changes is written as one batch: its states one by one, then what
// depends on several of them once, also when the list ends early.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/protocol/Notification.h"
#include "tests/driver_protocol/RecordingTarget.h"

namespace pyravex {
namespace {

using testing_support::RecordingTarget;

// The detector "UID-1" goes on guard (host state 34) and off it (1); each change's state id 130
// calls for an event.
constexpr const char* kTwoChanges =
    R"(<States><state deviceUID="UID-1" stateCode="OnGuard" add="1" stateID="130"/>)"
    R"(<state deviceUID="UID-1" stateCode="OnGuard" add="0" stateID="130"/></States>)";

TEST(StateListTest, AListIsOneBatchFinishedOnceEvenWhenItEndsEarly) {
  struct Case {
    const char* description;
    int postsBeforeFailure;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"whole", 2, {"state 10 34", "event 10 130", "state 10 1", "event 10 385", "states done"}},
      {"the host fails the first event", 0, {"state 10 34", "states done"}},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    target.FailAfterPosts(c.postsBeforeFailure);
    EXPECT_EQ(ProcessNotification(target, kTwoChanges, std::nullopt), std::nullopt)
        << c.description;
    EXPECT_EQ(target.Calls(), c.calls) << c.description;
  }
}

}  // namespace
}  // namespace pyravex
