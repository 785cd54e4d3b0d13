/*
 * Keeps each benchmark's processor time and counters, by function name, beside the usual console
 * output. ReportRuns fills them as runs arrive; Counter and CpuTime read them after the run and
 * give nothing for a name never stored.
 */
#include "bench/support/FigureReporter.h"

#include <unistd.h>

namespace pyravex::bench {

FigureReporter::FigureReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred)
      continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type != Run::RT_Iteration && !median)
      continue;
    Figures& figures = figures_[run.run_name.function_name];
    // A median aggregate arrives after its iterations; once stored, later plain runs of the same
    // function no longer replace it.
    if (figures.median && !median)
      continue;
    figures.median = median;
    figures.cpuTime = run.GetAdjustedCPUTime();
    // Counters are merged, so a counter absent from a later run keeps its earlier value.
    for (const auto& [name, counter] : run.counters)
      figures.counters.insert_or_assign(name, counter.value);
  }
  ConsoleReporter::ReportRuns(runs);
}

std::optional<double> FigureReporter::Counter(std::string_view benchmark,
                                              std::string_view counter) const {
  const auto figures = figures_.find(benchmark);
  if (figures == figures_.end())
    return std::nullopt;
  const auto found = figures->second.counters.find(counter);
  if (found == figures->second.counters.end())
    return std::nullopt;
  return found->second;
}

std::optional<double> FigureReporter::CpuTime(std::string_view benchmark) const {
  const auto figures = figures_.find(benchmark);
  if (figures == figures_.end())
    return std::nullopt;
  return figures->second.cpuTime;
}

}  // namespace pyravex::bench
