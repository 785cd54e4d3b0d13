// The figures the benchmark programs judge their goals by: the median of repetitions, not the mean
// or the last one; the one run without repetitions; nothing from a failed run.

#include <gtest/gtest.h>

#include <benchmark/benchmark.h>

#include "bench/support/FigureReporter.h"

namespace {

using pyravex::bench::FigureReporter;

TEST(FigureReporter, KeepsTheMedianOfRepetitionsTheOneRunAndNothingOfAFailure) {
  // Repetitions measure 10, 20, 40: the mean would be 23.3, the last 40.
  int repetition = 0;
  benchmark::RegisterBenchmark("BM_Repeated",
                               [&repetition](benchmark::State& state) {
                                 for (auto _ : state) {
                                 }
                                 const double values[] = {10, 20, 40};
                                 state.counters["value"] = values[repetition++ % 3];
                               })
      ->Iterations(1)
      ->Repetitions(3);
  benchmark::RegisterBenchmark("BM_Once", [](benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["value"] = 7;
  })->Iterations(1);
  benchmark::RegisterBenchmark("BM_Failing", [](benchmark::State& state) {
    state.SkipWithError("the figure cannot be measured");
    for (auto _ : state) {
    }
    state.counters["value"] = 1;
  })->Iterations(1);

  FigureReporter figures;
  benchmark::RunSpecifiedBenchmarks(&figures);
  benchmark::ClearRegisteredBenchmarks();

  EXPECT_EQ(repetition, 3);
  EXPECT_EQ(figures.Counter("BM_Repeated", "value"), 20);
  EXPECT_EQ(figures.Counter("BM_Once", "value"), 7);
  EXPECT_TRUE(figures.CpuTime("BM_Once").has_value());
  EXPECT_EQ(figures.Counter("BM_Once", "not counted"), std::nullopt);
  EXPECT_EQ(figures.Counter("BM_Failing", "value"), std::nullopt);
  EXPECT_EQ(figures.CpuTime("BM_Failing"), std::nullopt);
  EXPECT_EQ(figures.CpuTime("BM_NotRegistered"), std::nullopt);
}

}  // namespace
