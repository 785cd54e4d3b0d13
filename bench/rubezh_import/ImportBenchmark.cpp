// The import of generated sites of 1 000 and 10 000 devices (and a zone per 20 devices) into an
// empty driver, and a second import of the larger one into the driver it filled, against the
// FireSec reader alone on the larger file, all in the same iterations. The figures that count are
// the ratios: each import at most 5 times the reader, 10 000 devices at most 12 times 1 000 (a
// lookup by a walk over the tree per record would make it about 100). Each figure is the median of
// nine iterations of processor time, so that other work on a shared machine does not decide them.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include "bench/support/FigureReporter.h"
#include "bench/support/GoalLine.h"
#include "common/com/Runtime.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/import/ImportDialogue.h"
#include "configurator/rubezh/import/RubezhImport.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"
#include "tests/configurator/support/HostSite.h"
#include "tests/configurator/support/TestWindow.h"

namespace pyratune::bench {
namespace {

std::filesystem::path SiteFile(int devices) {
  return std::filesystem::path(PYRAVEX_BENCH_SITES) / ("site-" + std::to_string(devices) + ".fsc");
}

// Processor time of the process in seconds: less disturbed by other load than wall time.
double ProcessorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Answers as a site engineer re-importing would (keep the names, remove what is gone) and lets
// events run as the window does.
class SilentDialogue : public ImportDialogue {
 public:
  void RunStarted() override {}
  void RunEnded() override {}
  bool AskRename() override { return false; }
  bool ConfirmDeletions(const std::string&) override { return true; }
  void ShowInvalidFile() override { Failed = true; }
  void ShowCancelled() override { Failed = true; }
  void ShowFailure(const ImportChanges&, const std::string&) override { Failed = true; }
  void StartProgress(int) override {}
  void StepProgress() override {}
  void EndProgress() override {}
  bool AbortRequested() override { return false; }
  void KeepResponsive() override { QCoreApplication::processEvents(); }

  bool Failed = false;
};

// An empty driver of a new host site, shown in a window.
class OpenedDriver {
 public:
  OpenedDriver() {
    SetConfiguratorCore(site_.CoreInterface());
    root_ = TRubezhs::New();
    window_ = std::make_unique<testing_support::TestWindow>(root_.get());
    window_->Controller().FillTree();
  }
  ~OpenedDriver() {
    window_.reset();
    root_.reset();
    SetConfiguratorCore(nullptr);
  }

  // Processor seconds to import `file`.
  double Import(const std::filesystem::path& file, benchmark::State& state) {
    SilentDialogue dialogue;
    RubezhImport import(*window_, window_->Controller(),
                        *static_cast<TRubezhDrv*>(root_->GetChild(0)), dialogue);
    const double start = ProcessorSeconds();
    const ImportOutcome outcome = import.ImportConfig(file);
    const double elapsed = ProcessorSeconds() - start;
    if (outcome.Status != ImportStatus::Completed || dialogue.Failed)
      state.SkipWithError("the import did not complete");
    return elapsed;
  }

 private:
  testing_support::HostSite site_;
  std::unique_ptr<TRubezhs> root_;
  std::unique_ptr<testing_support::TestWindow> window_;
};

double ReaderSeconds(const std::filesystem::path& file, benchmark::State& state) {
  const double start = ProcessorSeconds();
  rubezh::RubezhConfigList devices;
  rubezh::RubezhConfigList zones;
  std::string text;
  if (!rubezh::LoadConfigFile(file, devices, zones, text))
    state.SkipWithError("the site does not read");
  devices.clear();
  zones.clear();
  return ProcessorSeconds() - start;
}

// The middle of the figures measured: a run disturbed by other work on the machine moves the
// mean, not the median.
double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  const std::size_t middle = runs.size() / 2;
  return runs.size() % 2 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2;
}

void BM_Import(benchmark::State& state) {
  const com::ScopedCoInitialize com(COINIT_APARTMENTTHREADED);
  std::vector<double> reader;
  std::vector<double> small;
  std::vector<double> large;
  std::vector<double> again;
  for (auto _ : state) {
    const double readerRun = ReaderSeconds(SiteFile(10000), state);
    double smallRun = 0;
    {
      OpenedDriver driver;
      smallRun = driver.Import(SiteFile(1000), state);
    }
    double largeRun = 0;
    double againRun = 0;
    {
      OpenedDriver driver;
      largeRun = driver.Import(SiteFile(10000), state);
      againRun = driver.Import(SiteFile(10000), state);
    }
    reader.push_back(readerRun);
    small.push_back(smallRun);
    large.push_back(largeRun);
    again.push_back(againRun);
    state.SetIterationTime(readerRun + smallRun + largeRun + againRun);
  }
  // Each ratio is of the medians of its own figures, all taken in the same iterations.
  const double readerTime = Median(reader);
  const double smallTime = Median(small);
  const double largeTime = Median(large);
  const double againTime = Median(again);
  state.counters["ms_reader_10000"] = 1000 * readerTime;
  state.counters["ms_import_1000"] = 1000 * smallTime;
  state.counters["ms_import_10000"] = 1000 * largeTime;
  state.counters["ms_reimport_10000"] = 1000 * againTime;
  state.counters["import_to_reader"] = largeTime / readerTime;
  state.counters["reimport_to_reader"] = againTime / readerTime;
  state.counters["ratio_10000_to_1000"] = largeTime / smallTime;
}

BENCHMARK(BM_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void PrintGoalLines(const pyravex::bench::FigureReporter& figures) {
  using pyravex::bench::AtMost;
  using pyravex::bench::PrintGoalLine;
  PrintGoalLine("import of 10000 devices / reader alone",
                figures.Counter("BM_Import", "import_to_reader"), AtMost(5));
  PrintGoalLine("second import of 10000 devices / reader alone",
                figures.Counter("BM_Import", "reimport_to_reader"), AtMost(5));
  PrintGoalLine("import, 10000 devices / 1000 devices",
                figures.Counter("BM_Import", "ratio_10000_to_1000"), AtMost(12));
}

}  // namespace
}  // namespace pyratune::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  for (const int devices : {1000, 10000}) {
    if (!std::filesystem::exists(pyratune::bench::SiteFile(devices))) {
      std::fprintf(stderr, "no site file at %s\n", pyratune::bench::SiteFile(devices).c_str());
      return 1;
    }
  }
  pyravex::bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  pyratune::bench::PrintGoalLines(reporter);
  return 0;
}
