// Runs the configurator's benchmarks on a QApplication of the offscreen platform and closes with
// the figures the goals are stated in, counters of the benchmarks themselves: the ratio of 10 000
// devices to 1 000, and the heap per device.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>

#include "bench/support/FigureReporter.h"
#include "bench/support/GoalLine.h"

namespace {

using namespace pyravex::bench;

void PrintGoalLines(const FigureReporter& figures) {
  PrintGoalLine("model and tree, 10000 devices / 1000 devices",
                figures.Counter("BM_BuildModelAndFillTree", "ratio_10000_to_1000"), AtMost(12));
  PrintGoalLine("model and tree, bytes per device",
                figures.Counter("BM_ModelMemory", "bytes_per_device"), AtMost(2048), 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Fixed heap thresholds, so that a figure does not depend on which benchmark ran first (glibc's
  // adaptive thresholds would otherwise still be settling).
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGoalLines(reporter);
  return 0;
}
