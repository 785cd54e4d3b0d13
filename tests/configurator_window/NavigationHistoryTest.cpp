// The history of visited nodes, apart from any window.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "configurator/framework/TCustomNodeData.h"
#include "configurator/framework/window/NavigationHistory.h"

namespace pyratune {
namespace {

// A node object that is nothing but itself: the history only keeps and compares them.
class PlainNode : public TCustomNodeData {};

// Ten distinct node objects live for the whole test program, so the same index always gives the
// same address and the history can compare entries by pointer; at() throws for any index outside 0
// to 9.
TCustomNodeData* Node(int index) {
  static std::array<PlainNode, 10> nodes;
  return &nodes.at(index);
}

// The history after visiting nodes 0 to count-1 in order, so it holds count entries and its index
// is on the last one, count-1.
NavigationHistory Visited(int count) {
  NavigationHistory history;
  for (int index = 0; index < count; ++index)
    history.Visit(Node(index));
  return history;
}

TEST(NavigationHistoryTest, BackTwiceAndForwardOnceFromFourEntriesEndsOnTheThird) {
  NavigationHistory history = Visited(4);
  // From index 3, two steps back reach 1 and one step forward reaches 2, which leaves entries on
  // both sides.
  history.Step(-1);
  history.Step(-1);
  history.Step(1);
  EXPECT_EQ(history.Index(), 2);
  EXPECT_EQ(history.At(history.Index()), Node(2));
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_TRUE(history.CanGoForward());
}

TEST(NavigationHistoryTest, AVisitAfterGoingBackDropsTheEntriesAhead) {
  NavigationHistory history = Visited(4);
  // Step(-2) from index 3 lands on 1; the Visit then drops positions 2 and 3 and appends node 7 at
  // position 2, so three entries remain.
  history.Step(-2);
  history.Visit(Node(7));
  EXPECT_EQ(history.Size(), 3u);
  EXPECT_EQ(history.At(2), Node(7));
  EXPECT_FALSE(history.CanGoForward());
}

TEST(NavigationHistoryTest, AnAnnouncedHistoryMoveIsNotRecordedButTheNextVisitIs) {
  NavigationHistory history = Visited(2);
  // The skip covers only the one Visit that follows it; the next Visit is appended again.
  history.SkipNextVisit();
  history.Visit(Node(0));
  EXPECT_EQ(history.Size(), 2u);
  history.Visit(Node(5));
  EXPECT_EQ(history.Size(), 3u);
}

TEST(NavigationHistoryTest, AMoveThatDidNotHappenLeavesRecordingOn) {
  NavigationHistory history = Visited(2);
  history.SkipNextVisit();
  // RecordNextVisit withdraws an announced skip, for a history move that was asked for but did not
  // take place.
  history.RecordNextVisit();
  history.Visit(Node(5));
  EXPECT_EQ(history.Size(), 3u);
}

struct MenuCase {
  const char* Name;
  int Visits;
  int StepsBack;
  std::vector<int> Back;
  std::vector<int> Forward;
};

class NavigationHistoryMenuTest : public ::testing::TestWithParam<MenuCase> {};

// Visits put the index on the last entry, and StepsBack moves it toward the start; each list holds
// positions in ascending order.
TEST_P(NavigationHistoryMenuTest, ListsAtMostSixEntriesNearestToTheCurrentOne) {
  NavigationHistory history = Visited(GetParam().Visits);
  history.Step(-GetParam().StepsBack);
  EXPECT_EQ(history.BackPositions(), GetParam().Back);
  EXPECT_EQ(history.ForwardPositions(), GetParam().Forward);
}

// With nine entries, index 8 lists the six positions before it (2 to 7), index 0 lists the six
// after it (1 to 6), and index 4 lists all four on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationHistoryMenuTest,
    ::testing::Values(MenuCase{"OneEntry", 1, 0, {}, {}},
                      MenuCase{"ThreeAtTheEnd", 3, 0, {0, 1}, {}},
                      MenuCase{"NineAtTheEnd", 9, 0, {2, 3, 4, 5, 6, 7}, {}},
                      MenuCase{"NineAtTheStart", 9, 8, {}, {1, 2, 3, 4, 5, 6}},
                      MenuCase{"NineInTheMiddle", 9, 4, {0, 1, 2, 3}, {5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.Name); });

TEST(NavigationHistoryTest, RemovingANodeDropsAllItsEntriesAndEndsOnTheLast) {
  NavigationHistory history;
  for (const int index : {0, 1, 0, 2, 3})
    history.Visit(Node(index));
  // The entries are 0,1,0,2,3 at index 4; Step(-3) moves to index 1. Removing node 0 drops
  // positions 0 and 2, leaving 1,2,3, and the index goes to the last entry, 2.
  history.Step(-3);
  history.Remove(Node(0));
  ASSERT_EQ(history.Size(), 3u);
  EXPECT_EQ(history.At(0), Node(1));
  EXPECT_EQ(history.Index(), 2);
}

TEST(NavigationHistoryTest, MenusAreEmptyWhenTheHistoryIsEmpty) {
  // Removing the only visited node leaves the history empty.
  NavigationHistory history = Visited(1);
  history.Remove(Node(0));
  EXPECT_TRUE(history.BackPositions().empty());
  EXPECT_TRUE(history.ForwardPositions().empty());
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_FALSE(history.CanGoForward());
}

}  // namespace
}  // namespace pyratune
