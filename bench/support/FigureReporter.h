#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyravex::bench {

// The console output as usual, and each benchmark's figures kept for the goal lines: its counters
// and its processor time per iteration. With --benchmark_repetitions the median of the
// repetitions is kept (a repetition disturbed by other work on the machine moves the mean, not the
// median), else the one run. A failed run keeps nothing, so that no goal is judged from it.
// Benchmarks are named by their function, without arguments such as "/threads:4". Colours only on
// a terminal, so that an output kept in a file reads as plain text.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  FigureReporter();

  void ReportRuns(const std::vector<Run>& runs) override;

  std::optional<double> Counter(std::string_view benchmark, std::string_view counter) const;
  std::optional<double> CpuTime(std::string_view benchmark) const;

 private:
  struct Figures {
    std::map<std::string, double, std::less<>> counters;
    double cpuTime = 0;
    bool median = false;
  };
  std::map<std::string, Figures, std::less<>> figures_;
};

}  // namespace pyravex::bench
