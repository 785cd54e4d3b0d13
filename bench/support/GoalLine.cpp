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
  return std::max(decimals, 1 - static_cast<int>(std::floor(std::log10(std::fabs(figure)))));
}

}  // namespace

void PrintGoalLine(std::string_view what, std::optional<double> figure, std::optional<Goal> goal,
                   int decimals) {
  if (!figure)
    return;
  std::printf("%.*s: %.*f ", static_cast<int>(what.size()), what.data(),
              DecimalsFor(*figure, decimals), *figure);
  if (goal) {
    std::printf("(goal: %s %g)\n", goal->bound == Goal::Bound::AtLeast ? "at least" : "at most",
                goal->limit);
  } else {
    std::printf("(no goal)\n");
  }
}

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0)
    return std::nullopt;
  return *numerator / *denominator;
}

}  // namespace pyravex::bench
