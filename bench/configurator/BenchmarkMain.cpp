// Runs the configurator's benchmarks on a QApplication of the offscreen platform. The figures the
// goals are stated in are counters of the benchmarks themselves: the ratio of 10 000 devices to
// 1 000, and the heap per device.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>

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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
