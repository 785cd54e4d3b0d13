// Applying a "States" snapshot of 10 000 devices with two states each: the driver's indexed apply,
// the straightforward apply that scans the lists for every look-up, and a bare pugixml parse of
// the same reply, all in one run.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/driver_core/SnapshotSite.h"
#include "driver/protocol/ReplyDocument.h"
#include "driver/protocol/StateSnapshots.h"

namespace pyravex::bench {
namespace {

constexpr unsigned kDevices = 10000;

const SnapshotSite& Site() {
  static const SnapshotSite site = MakeSnapshotSite(kDevices);
  return site;
}

// Counts the writes, so that the work cannot be optimised away; the host is not measured.
class CountingWriter final : public StateWriter {
 public:
  void SetObjectState(LONG objectId, LONG hostState, bool affectChildren) override {
    sum_ += objectId + hostState + affectChildren;
    ++writes_;
  }
  long long Writes() const { return writes_; }

 private:
  long long sum_ = 0;
  long long writes_ = 0;
};

// The snapshot exactly as the straightforward reading of the algorithm does it: every look-up
// scans its list from the front and takes the first match.
namespace linear {

bool HasOnGuardState(const std::vector<TDevStateItem>& definitions, std::string_view type) {
  for (const TDevStateItem& item : definitions) {
    if (item.TypeGuid == type && item.Code == "OnGuard")
      return true;
  }
  return false;
}

LONG FindStateById(const std::vector<TDevStateItem>& definitions, std::string_view type, LONG id,
                   bool& affectChildren) {
  for (const TDevStateItem& item : definitions) {
    if (item.TypeGuid == type && item.StateId == id) {
      affectChildren = item.AffectChildren;
      return item.HostState;
    }
  }
  return 34;
}

void ApplyStatesSnapshot(std::string_view reply, const std::vector<TDevItem>& devices,
                         const std::vector<TDevStateItem>& definitions, StateWriter& writer) {
  pugi::xml_document document;
  LoadReplyDocument(document, reply);
  const pugi::xml_node root = document.child("States");
  for (const TDevItem& device : devices)
    writer.SetObjectState(device.ObjectId, HasOnGuardState(definitions, device.TypeGuid) ? 1 : 34,
                          false);
  for (const pugi::xml_node& entry : root.children()) {
    const pugi::xml_attribute name = entry.attribute("name");
    if (!name)
      return;
    const TDevItem* found = nullptr;
    for (const TDevItem& device : devices) {
      if (device.ShortAddress == name.value()) {
        found = &device;
        break;
      }
    }
    if (!found)
      continue;
    bool affectChildren = false;
    for (const pugi::xml_node& state : entry.children("state")) {
      const LONG hostState = FindStateById(definitions, found->TypeGuid,
                                           state.attribute("id").as_int(), affectChildren);
      if (hostState >= 0)
        writer.SetObjectState(found->ObjectId, hostState, affectChildren);
    }
  }
}

}  // namespace linear

void BM_StatesSnapshot_Indexed(benchmark::State& state) {
  const SnapshotSite& site = Site();
  const EquipmentRegistry registry(site.Devices, site.Zones);
  const StateDefinitionTable definitions(site.Definitions);
  CountingWriter writer;
  for (auto _ : state)
    ApplyStatesSnapshot(site.StatesReply, registry, definitions, writer, std::nullopt);
  state.counters["writes"] = static_cast<double>(writer.Writes()) / state.iterations();
}

void BM_StatesSnapshot_LinearScan(benchmark::State& state) {
  const SnapshotSite& site = Site();
  CountingWriter writer;
  for (auto _ : state)
    linear::ApplyStatesSnapshot(site.StatesReply, site.Devices, site.Definitions, writer);
  state.counters["writes"] = static_cast<double>(writer.Writes()) / state.iterations();
}

void BM_StatesSnapshot_BarePugixmlParse(benchmark::State& state) {
  const std::string& reply = Site().StatesReply;
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(reply.data(), reply.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

BENCHMARK(BM_StatesSnapshot_Indexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatesSnapshot_LinearScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatesSnapshot_BarePugixmlParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pyravex::bench
