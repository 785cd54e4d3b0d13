// When the driver pulls the FireSec event journal: one pull at a time, and again until the events
// owed (not stored, or maybe missed) have been stored, with pushed lists refused meanwhile.

#include "driver/core/EventPulls.h"

#include <gtest/gtest.h>

namespace pyravex {
namespace {

using Verdict = EventPulls::PushVerdict;

TEST(EventPullsTest, NothingOwedTakesPushesAndPullsOneAtATime) {
  EventPulls pulls;
  EXPECT_EQ(pulls.BeforePush(), Verdict::Take);
  EXPECT_TRUE(pulls.Want());
  EXPECT_FALSE(pulls.Want()) << "one under way";
  EXPECT_TRUE(pulls.PullEnded(true)) << "the second wish follows the first pull";
  EXPECT_FALSE(pulls.PullEnded(true));
  EXPECT_EQ(pulls.BeforePush(), Verdict::Take);
}

TEST(EventPullsTest, AFailedStoreRefusesPushesUntilAPullHasBeenStored) {
  EventPulls pulls;
  ASSERT_TRUE(pulls.StoreFailed());
  EXPECT_EQ(pulls.BeforePush(), Verdict::Refuse) << "the pull under way will be followed";
  EXPECT_TRUE(pulls.PullEnded(false)) << "followed, as the refused push asked";
  EXPECT_FALSE(pulls.PullEnded(false)) << "a failed pull alone is not repeated at once";
  EXPECT_EQ(pulls.BeforePush(), Verdict::RefuseAndPull) << "the next push brings the next pull";
  EXPECT_FALSE(pulls.PullEnded(true));
  EXPECT_EQ(pulls.BeforePush(), Verdict::Take);
}

TEST(EventPullsTest, AnEmptiedQueueLeavesTheEventsOwedButNoPullUnderWay) {
  EventPulls pulls;
  ASSERT_TRUE(pulls.StoreFailed());
  pulls.QueueCleared();
  EXPECT_EQ(pulls.BeforePush(), Verdict::RefuseAndPull);
}

// After a start or a link-up the peer may hold events nobody took: pushes wait for the pull that
// brings them, unless the peer says it has nothing newer.
TEST(EventPullsTest, EventsMaybeMissedAreOwedUntilPulledOrThePeerHasNoneNewer) {
  EventPulls pulls;
  pulls.MayHaveMissed();
  EXPECT_EQ(pulls.BeforePush(), Verdict::RefuseAndPull);
  pulls.NothingNewer();
  EXPECT_EQ(pulls.BeforePush(), Verdict::Refuse) << "the pull under way decides, not the answer";
  EXPECT_TRUE(pulls.PullEnded(true)) << "the refused push's events are pulled too";
  EXPECT_FALSE(pulls.PullEnded(true));
  EXPECT_EQ(pulls.BeforePush(), Verdict::Take);

  pulls.MayHaveMissed();
  pulls.NothingNewer();
  EXPECT_EQ(pulls.BeforePush(), Verdict::Take) << "nothing was missed";
}

}  // namespace
}  // namespace pyravex
