// Runs the driver core's benchmarks and closes with the figures the goals are stated in: ratios
// between benchmarks of the same run (processor time, which other load on the machine disturbs
// less than wall time; the mean of the repetitions when --benchmark_repetitions is given), and
// the memory per device.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The console output as usual, plus what the summary needs.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean")
        continue;
      times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      for (const auto& [name, counter] : run.counters)
        counters_[name] = counter.value;
    }
  }

  void PrintSummary() const {
    const double indexed = Time("BM_StatesSnapshot_Indexed");
    const double linear = Time("BM_StatesSnapshot_LinearScan");
    const double bare = Time("BM_StatesSnapshot_BarePugixmlParse");
    if (indexed > 0 && linear > 0 && bare > 0) {
      std::printf("\n\"States\" snapshot of 10000 devices, 2 states each:\n");
      std::printf(
          "  indexed apply is %.0f times faster than the linear scan (goal: at least 100)\n",
          linear / indexed);
      std::printf("  indexed apply takes %.2f times the bare pugixml parse (goal: at most 3)\n",
                  indexed / bare);
    }
    if (const auto perDevice = counters_.find("bytes_per_device_and_its_zone");
        perDevice != counters_.end()) {
      std::printf("\nInstance memory: %.0f bytes per device and its zone (goal: at most 1024)\n",
                  perDevice->second);
    }
  }

 private:
  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    return found != times_.end() ? found->second : 0;
  }

  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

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
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintSummary();
  return 0;
}
