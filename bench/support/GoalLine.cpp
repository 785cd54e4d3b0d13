/*
 * Formats and prints the goal lines: a figure with enough decimals, then its bound. Also forms
 * ratios, which are absent when either side is missing.
 */
#include "bench/support/GoalLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pyravex::bench {

namespace {

// At least `decimals`, and enough for two significant digits of a small figure (a ratio of 0.0094
// is not 0.01).
int DecimalsFor(double figure, int decimals) {
  if (figure == 0 || !std::isfinite(figure) || std::fabs(figure) >= 1)
    return decimals;
  // For 0.0094, log10 is about -2.03 and its floor -3, so 1 - (-3) = 4 decimals, printing 0.0094
  // rather than 0.01.
  return std::max(decimals, 1 - static_cast<int>(std::floor(std::log10(std::fabs(figure)))));
}

std::string Fixed(double figure, int decimals) {
  // The first call only measures; the second writes into an exactly sized string, its terminating
  // zero landing on the string's own end.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, figure);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, figure);
  return text;
}

}  // namespace

std::string GoalLine(std::string_view what, double figure, std::optional<Goal> goal, int decimals) {
  std::string line = std::string(what) + ": " + Fixed(figure, DecimalsFor(figure, decimals)) + " ";
  if (!goal)
    return line + "(no goal)";
  char limit[32];
  // %g prints a limit of 3 as 3, not 3.000000.
  std::snprintf(limit, sizeof limit, "%g", goal->limit);
  return line + "(goal: " + (goal->bound == Goal::Bound::AtLeast ? "at least " : "at most ") +
         limit + ")";
}

void PrintGoalLine(std::string_view what, std::optional<double> figure, std::optional<Goal> goal,
                   int decimals) {
  if (figure)
    std::printf("%s\n", GoalLine(what, *figure, goal, decimals).c_str());
}

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0)
    return std::nullopt;
  return *numerator / *denominator;
}

}  // namespace pyravex::bench
