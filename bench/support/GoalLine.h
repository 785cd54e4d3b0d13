#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lines a benchmark program ends with, one per figure it is judged by:
//   <what>: <figure> (goal: at least <limit>)
//   <what>: <figure> (goal: at most <limit>)
//   <what>: <figure> (no goal)          a figure shown beside the goals, for comparison only
// scripts/bench.sh sums them up (scripts/bench-goals.awk), so a new goal needs no change there.
namespace pyravex::bench {

struct Goal {
  enum class Bound { AtLeast, AtMost };
  Bound bound;
  double limit;
};

inline constexpr Goal AtLeast(double limit) {
  return {Goal::Bound::AtLeast, limit};
}
inline constexpr Goal AtMost(double limit) {
  return {Goal::Bound::AtMost, limit};
}

// The line of `figure`, without its line end. Without a goal it says "(no goal)". A figure below 1
// gets more decimals when it needs them for two significant digits.
std::string GoalLine(std::string_view what, double figure, std::optional<Goal> goal,
                     int decimals = 2);

// Prints the line of `figure`, or nothing when the figure was not measured (its benchmark was
// filtered out or failed).
void PrintGoalLine(std::string_view what, std::optional<double> figure, std::optional<Goal> goal,
                   int decimals = 2);

// numerator / denominator, or nothing when either is missing or the denominator is not positive.
std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator);

}  // namespace pyravex::bench
