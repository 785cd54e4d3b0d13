// The goal lines as the benchmark programs print them, and scripts/bench-goals.awk's summary of
// them: every goal line is read back with its figure, its goal and the right verdict, and nothing
// else of a program's output is taken for a goal.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/GoalLine.h"
#include "testing/ChildProcess.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace {

using namespace pyravex::bench;
using pyravex::testkit::TempFolder;

struct GoalCase {
  const char* name;
  const char* what;
  double figure;
  std::optional<Goal> goal;
  int decimals;
  const char* line;  // as printed
  // As summed up:
  const char* figureShown;
  const char* goalShown;  // empty without a goal
  const char* verdict;
};

const GoalCase kCases[] = {
    {"MetAtLeast", "throughput, server / bare server", 0.912, AtLeast(0.8), 2,
     "throughput, server / bare server: 0.91 (goal: at least 0.8)", "0.91", "goal >= 0.8", "met"},
    {"NotMetAtLeast", "throughput, server / bare server", 0.39, AtLeast(0.8), 2,
     "throughput, server / bare server: 0.39 (goal: at least 0.8)", "0.39", "goal >= 0.8",
     "NOT met"},
    // A small figure keeps two significant digits instead of reading 0.01.
    {"SmallFigure", "throughput, 100 states / bare server", 0.0094, AtLeast(0.8), 2,
     "throughput, 100 states / bare server: 0.0094 (goal: at least 0.8)", "0.0094", "goal >= 0.8",
     "NOT met"},
    // On the limit is met.
    {"OnTheLimit", "p99 latency, notification / round trip", 3.0, AtMost(3), 2,
     "p99 latency, notification / round trip: 3.00 (goal: at most 3)", "3.00", "goal <= 3", "met"},
    {"OverTheLimit", "p99 latency, notification / round trip", 3.01, AtMost(3), 2,
     "p99 latency, notification / round trip: 3.01 (goal: at most 3)", "3.01", "goal <= 3",
     "NOT met"},
    // Compared as numbers: as text, "9.50" would come after "12".
    {"ComparedAsNumbers", "import, 10000 devices / 1000 devices", 9.5, AtMost(12), 2,
     "import, 10000 devices / 1000 devices: 9.50 (goal: at most 12)", "9.50", "goal <= 12", "met"},
    {"WholeNumber", "instance memory, bytes per device", 528.36, AtMost(1024), 0,
     "instance memory, bytes per device: 528 (goal: at most 1024)", "528", "goal <= 1024", "met"},
    // Quotes and a colon in the description.
    {"ColonInTheDescription", "\"States\" snapshot: linear scan / indexed apply", 126.4,
     AtLeast(100), 0, "\"States\" snapshot: linear scan / indexed apply: 126 (goal: at least 100)",
     "126", "goal >= 100", "met"},
    {"NoGoal", "throughput, server / bare cpp-httplib server", 0.14, std::nullopt, 2,
     "throughput, server / bare cpp-httplib server: 0.14 (no goal)", "0.14", "", "no goal"},
};

class GoalLineText : public testing::TestWithParam<GoalCase> {};

TEST_P(GoalLineText, SaysTheFigureAndTheGoal) {
  const GoalCase& goal = GetParam();
  EXPECT_EQ(GoalLine(goal.what, goal.figure, goal.goal, goal.decimals), goal.line);
}

void PrintTo(const GoalCase& goal, std::ostream* out) {
  *out << goal.line;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoalLineText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoalCase>& info) {
                           return std::string(info.param.name);
                         });

// The summary's columns, apart by three spaces or more: the description, the figure, the goal
// when there is one, the verdict.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = line.find_first_not_of(' ');
  while (start != std::string::npos) {
    std::size_t end = line.find("   ", start);
    columns.push_back(line.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return columns;
}

TEST(GoalSummary, JudgesEveryGoalLineAndLeavesOutTheRest) {
  TempFolder folder;
  // The goal lines among what else a program prints.
  std::string output =
      "Load Average: 1.55, 1.94, 1.93\n"
      "Benchmark                 Time             CPU   Iterations     writes\n"
      "BM_StatesSnapshot_Indexed 2.01 ms         2.01 ms          344      27.6k\n"
      "no site file at /nowhere: 3 (goal: later)\n"
      "ratio: 3 (goal: about 3)\n";
  for (const GoalCase& goal : kCases)
    output += std::string(goal.line) + "\n";
  pyravex::testkit::WriteFile(folder / "program.txt", output);

  pyravex::testkit::ChildProcess awk(AWK_PROGRAM,
                                     {"-f", GOAL_SUMMARY_SCRIPT, (folder / "program.txt").string()},
                                     folder / "summary.txt");
  ASSERT_EQ(awk.Wait(std::chrono::seconds(10)), 0) << awk.Errors();

  std::istringstream summary(awk.Output());
  std::string line;
  for (const GoalCase& goal : kCases) {
    SCOPED_TRACE(goal.line);
    ASSERT_TRUE(std::getline(summary, line));
    std::vector<std::string> expected = {goal.what, goal.figureShown};
    if (*goal.goalShown)
      expected.push_back(goal.goalShown);
    expected.push_back(goal.verdict);
    EXPECT_EQ(Columns(line), expected) << line;
  }
  EXPECT_FALSE(std::getline(summary, line)) << "not a goal line: " << line;
}

TEST(GoalRatio, NeedsBothFiguresAndAPositiveBase) {
  struct RatioCase {
    std::optional<double> numerator;
    std::optional<double> denominator;
    std::optional<double> ratio;
  };
  for (const RatioCase& ratio :
       {RatioCase{3, 2, 1.5}, RatioCase{0, 2, 0.0}, RatioCase{std::nullopt, 2, std::nullopt},
        RatioCase{3, std::nullopt, std::nullopt}, RatioCase{3, 0, std::nullopt},
        RatioCase{3, -1, std::nullopt}}) {
    EXPECT_EQ(Ratio(ratio.numerator, ratio.denominator), ratio.ratio)
        << ratio.numerator.value_or(-99) << " / " << ratio.denominator.value_or(-99);
  }
}

}  // namespace
