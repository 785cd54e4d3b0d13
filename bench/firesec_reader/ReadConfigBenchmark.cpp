// Reading a generated site of 10 000 devices and 500 zones with the FireSec configuration reader,
// against bare pugixml parses of the same file in the same run. The figures that count are the
// ratios, printed at the end; absolute times on shared machines are noisy.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace {

const char* SitePath() {
  const char* overridden = std::getenv("PYRAVEX_BENCH_SITE");
  return overridden ? overridden : PYRAVEX_BENCH_SITE;
}

void BM_BarePugixmlParse(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_file(SitePath());
    if (!result)
      state.SkipWithError("the site does not parse");
    benchmark::DoNotOptimize(document.first_child());
  }
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);

// The warm baseline: the file's bytes are read into memory once, before timing; each iteration
// lets pugixml copy them (load_buffer) and parse the copy with its default options, as UTF-8 since
// pugixml knows no windows-1251 (the parse cost is the same, byte for byte). No file access, no
// decoding, nothing done with the tree but freeing it.
void BM_WarmPugixmlParse(benchmark::State& state) {
  std::ifstream file(SitePath(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
    if (!result)
      state.SkipWithError("the site does not parse");
    benchmark::DoNotOptimize(document.first_child());
  }
}
BENCHMARK(BM_WarmPugixmlParse)->Unit(benchmark::kMillisecond);

// Everything the configurator's import pays for: decoding, parsing, the records with their
// parameter documents, zone links, sorting, the file text, and freeing it all again.
void BM_LoadConfigFile(benchmark::State& state) {
  for (auto _ : state) {
    rubezh::RubezhConfigList devices;
    rubezh::RubezhConfigList zones;
    std::string fileText;
    if (!rubezh::LoadConfigFile(SitePath(), devices, zones, fileText))
      state.SkipWithError("the site does not read");
    benchmark::DoNotOptimize(devices.data());
  }
}
BENCHMARK(BM_LoadConfigFile)->Unit(benchmark::kMillisecond);

// Passes every result on to the console and keeps the CPU time per iteration by benchmark: the
// median when the run has repetitions, else the single measurement. CPU time, because on a shared
// machine the wall time of a single-threaded run also counts the time other processes held the
// core.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median ||
          (run.run_type == Run::RT_Iteration && !medians_.contains(run.run_name.function_name)))
        times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      if (median)
        medians_.insert(run.run_name.function_name);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    PrintRatio("BM_BarePugixmlParse", "bare pugixml parse");
    PrintRatio("BM_WarmPugixmlParse", "warm bare pugixml parse");
  }

 private:
  void PrintRatio(const std::string& baseline, const char* baselineName) const {
    const auto base = times_.find(baseline);
    const auto reader = times_.find("BM_LoadConfigFile");
    if (base == times_.end() || reader == times_.end() || base->second <= 0)
      return;
    std::printf("LoadConfigFile / %s, CPU time: %.2f (goal: at most 3)\n", baselineName,
                reader->second / base->second);
  }

  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (!std::filesystem::exists(SitePath())) {
    std::fprintf(stderr, "no site file at %s\n", SitePath());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
