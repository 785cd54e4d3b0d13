// Reading the node model from the host and filling the tree view, for generated sites of 1 000
// and 10 000 devices (and a zone per 20 devices), with the ratio of the two measured in the same
// iterations; and the heap the model and the tree keep per device, against the same for a driver
// without devices.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <map>
#include <memory>
#include <string>

#include "bench/configurator/HostedFscSite.h"
#include "common/com/Runtime.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "configurator/rubezh/TRubezhs.h"
#include "tests/configurator/support/TestWindow.h"

namespace pyratune::bench {
namespace {

std::filesystem::path SiteFile(int devices) {
  return std::filesystem::path(PYRAVEX_BENCH_SITES) / ("site-" + std::to_string(devices) + ".fsc");
}

// The sites, written once per process: writing 10 000 host nodes takes longer than reading them.
HostedFscSite& Site(int devices) {
  static std::map<int, std::unique_ptr<HostedFscSite>> sites;
  auto& site = sites[devices];
  if (!site)
    site =
        std::make_unique<HostedFscSite>(devices > 0 ? SiteFile(devices) : std::filesystem::path());
  return *site;
}

// The configurator's model of a site and its tree, alive while the object is.
struct OpenedTree {
  explicit OpenedTree(HostedFscSite& site) {
    SetConfiguratorCore(site.Site().CoreInterface());
    root = TRubezhs::New();
    window = std::make_unique<testing_support::TestWindow>(root.get());
    window->Controller().FillTree();
    SetConfiguratorCore(nullptr);
  }
  ~OpenedTree() { window.reset(); }

  std::unique_ptr<TRubezhs> root;
  std::unique_ptr<testing_support::TestWindow> window;
};

// Bytes in use on the heap, small and large blocks alike, all arenas.
long long HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Processor time of the process in seconds: less disturbed by other load than wall time.
double ProcessorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds to read the model of `site` and fill its tree (the teardown not counted).
double OpenSeconds(HostedFscSite& site) {
  const double start = ProcessorSeconds();
  auto opened = std::make_unique<OpenedTree>(site);
  const double elapsed = ProcessorSeconds() - start;
  opened.reset();
  return elapsed;
}

void BM_BuildModelAndFillTree(benchmark::State& state) {
  const com::ScopedCoInitialize com(COINIT_APARTMENTTHREADED);
  HostedFscSite& small = Site(1000);
  HostedFscSite& large = Site(10000);
  double smallSeconds = 0;
  double largeSeconds = 0;
  for (auto _ : state) {
    const double smallRun = OpenSeconds(small);
    const double largeRun = OpenSeconds(large);
    smallSeconds += smallRun;
    largeSeconds += largeRun;
    state.SetIterationTime(smallRun + largeRun);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ms_1000_devices"] = 1000 * smallSeconds / runs;
  state.counters["ms_10000_devices"] = 1000 * largeSeconds / runs;
  state.counters["ratio_10000_to_1000"] = largeSeconds / smallSeconds;
  state.counters["devices_large"] = large.Devices();
  state.counters["zones_large"] = large.Zones();
}

BENCHMARK(BM_BuildModelAndFillTree)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ModelMemory(benchmark::State& state) {
  const com::ScopedCoInitialize com(COINIT_APARTMENTTHREADED);
  HostedFscSite& empty = Site(0);
  HostedFscSite& full = Site(10000);
  long long withoutDevices = 0;
  long long withDevices = 0;
  for (auto _ : state) {
    const long long start = HeapInUse();
    const OpenedTree emptyTree(empty);
    const long long afterEmpty = HeapInUse();
    const OpenedTree fullTree(full);
    const long long afterFull = HeapInUse();
    withoutDevices = afterEmpty - start;
    withDevices = afterFull - afterEmpty;
  }
  state.counters["model_without_devices_bytes"] = static_cast<double>(withoutDevices);
  state.counters["model_with_10000_devices_bytes"] = static_cast<double>(withDevices);
  state.counters["bytes_per_device"] =
      static_cast<double>(withDevices - withoutDevices) / full.Devices();
}

BENCHMARK(BM_ModelMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pyratune::bench
