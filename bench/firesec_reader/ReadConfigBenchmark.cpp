// Reading a generated site of 10 000 devices and 500 zones with the FireSec configuration reader,
// against bare pugixml parses of the same file in the same run. The figures that count are the
// ratios, printed at the end; absolute times on shared machines are noisy.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/support/FigureReporter.h"
#include "bench/support/GoalLine.h"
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (!std::filesystem::exists(SitePath())) {
    std::fprintf(stderr, "no site file at %s\n", SitePath());
    return 1;
  }
  // Processor time: on a shared machine the wall time of a single-threaded run also counts the
  // time other processes held the core.
  pyravex::bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::optional<double> reader = reporter.CpuTime("BM_LoadConfigFile");
  pyravex::bench::PrintGoalLine(
      "LoadConfigFile / bare pugixml parse, CPU time",
      pyravex::bench::Ratio(reader, reporter.CpuTime("BM_BarePugixmlParse")),
      pyravex::bench::AtMost(3));
  pyravex::bench::PrintGoalLine(
      "LoadConfigFile / warm bare pugixml parse, CPU time",
      pyravex::bench::Ratio(reader, reporter.CpuTime("BM_WarmPugixmlParse")),
      pyravex::bench::AtMost(3));
  benchmark::Shutdown();
  return 0;
}
