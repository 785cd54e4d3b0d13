// Runs the driver core's benchmarks and closes with the figures the goals are stated in: ratios
// between benchmarks of the same run (processor time, which other load on the machine disturbs
// less than wall time; the median of the repetitions when --benchmark_repetitions is given), and
// the memory per device.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/support/FigureReporter.h"
#include "bench/support/GoalLine.h"

namespace {

using namespace pyravex::bench;

void PrintGoalLines(const FigureReporter& figures) {
  const auto indexed = figures.CpuTime("BM_StatesSnapshot_Indexed");
  PrintGoalLine("\"States\" snapshot of 10000 devices, linear scan / indexed apply",
                Ratio(figures.CpuTime("BM_StatesSnapshot_LinearScan"), indexed), AtLeast(100), 0);
  PrintGoalLine("\"States\" snapshot of 10000 devices, indexed apply / bare pugixml parse",
                Ratio(indexed, figures.CpuTime("BM_StatesSnapshot_BarePugixmlParse")), AtMost(3));
  PrintGoalLine("instance memory, bytes per device and its zone",
                figures.Counter("BM_InstanceMemory", "bytes_per_device_and_its_zone"), AtMost(1024),
                0);
}

}  // namespace

int main(int argc, char** argv) {
  // Fixed heap thresholds: without them glibc hands the large blocks of a parse back to the
  // system and takes them again, page faults and all, until its own adaptive thresholds settle,
  // so a figure would depend on which benchmark ran first. A long-running driver is in the
  // settled state; these thresholds put every benchmark there from the start.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGoalLines(reporter);
  return 0;
}
