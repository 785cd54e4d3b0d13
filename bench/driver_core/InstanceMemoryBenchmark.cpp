// Memory of a driver instance holding 10 000 devices and 10 000 zones, against one holding none,
// both hosted by the real host core: the heap the instance keeps from its creation to the end of
// SetRegistryHandle (its registry, and what the host keeps for it), per device.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/com/Bstr.h"
#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeList.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/product/TPyravexClass.h"
#include "host/core/HostCore.h"
#include "host/storage/NewDatabase.h"

namespace pyravex::bench {
namespace {

constexpr unsigned kDevices = 10000;

// Bytes in use on the heap, small and large blocks alike, all arenas.
long long HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

com::ComPtr<IBSubDevice> AddChild(IBSubDevice& parent, LONG kind, LONG address) {
  com::ComPtr<IBSubDevice> child;
  host::CheckHost(parent.CreateChild(kind, address, child.ReleaseAndGetAddressOf()), "CreateChild");
  host::CheckHost(child->SetKind(kind), "SetKind");
  return child;
}

void SetParameters(IBSubDevice& node, unsigned index) {
  char uid[40];
  std::snprintf(uid, sizeof uid, "{%08X-0000-4000-8000-%012X}", 0x10000000u, index);
  const std::string document =
      std::string(R"(<?xml version="1.0" encoding="windows-1251"?><params>)") +
      "<param><name>GUID</name><value>" + uid + "</value><visible>1</visible></param>" +
      "<param><name>GUID типа прибора</name><value>{BB9D5B8A-471C-44DF-B000-EBA097B6059F}" +
      "</value><visible>1</visible></param><param><name>Короткая адресация</name><value>" +
      std::to_string(index / 250 + 1) + "\\" + std::to_string(index % 250 + 1) +
      "</value><visible>1</visible></param></params>";
  host::CheckHost(
      host::NodeParams(node)->SetString(com::Bstr("parameters").Get(), com::Bstr(document).Get()),
      "SetString");
}

// A host with one driver node, its settings, and `devices` devices and as many zones.
struct HostedSite {
  explicit HostedSite(unsigned devices) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pyravex-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    host::storage::CreateNewDatabase(folder / "host.db", {});
    host::core::HostCoreOptions options;
    options.database = folder / "host.db";
    core = host::core::HostCore::Open(options);
    const com::ComPtr<IBDeviceTree> tree = host::DeviceTreeOf(*core.Get());
    com::ComPtr<IBSubDeviceList> drivers;
    host::CheckHost(tree->GetDriverNodes(268, drivers.ReleaseAndGetAddressOf()), "drivers");
    const com::ComPtr<IBSubDevice> driverNode = host::ListNodes(drivers.Get()).at(0);
    driverId = host::NodeId(*driverNode.Get());
    AddChild(*driverNode.Get(), 26, -1);
    const com::ComPtr<IBSubDevice> deviceList = AddChild(*driverNode.Get(), 43, -1);
    const com::ComPtr<IBSubDevice> zoneList = AddChild(*driverNode.Get(), 43, -1);
    for (unsigned i = 0; i < devices; ++i) {
      SetParameters(*AddChild(*deviceList.Get(), 5, -1).Get(), i);
      AddChild(*zoneList.Get(), 13, static_cast<LONG>(i + 1));
    }
    deviceClass = com::MakeCom<TPyravexClass>();
    host::CheckHost(deviceClass->SetClassNumber(268), "SetClassNumber");
    host::CheckHost(deviceClass->SetCore(core->Identity()), "SetCore");
  }
  ~HostedSite() {
    core->Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Heap kept by one instance from its creation to the end of its registration.
  long long InstanceBytes() {
    const long long before = HeapInUse();
    const auto instance = com::MakeCom<TRubezhR3Int>(nullptr, folder);
    host::CheckHost(instance->InitInstance(driverId, 0, deviceClass->Identity()), "InitInstance");
    host::CheckHost(instance->SetRegistryHandle(1), "SetRegistryHandle");
    const long long after = HeapInUse();
    kept.push_back(instance);  // alive while measured; freed with the site
    return after - before;
  }

  std::filesystem::path folder;
  com::ComPtr<host::core::HostCore> core;
  com::ComPtr<TPyravexClass> deviceClass;
  LONG driverId = 0;
  std::vector<com::ComPtr<TRubezhR3Int>> kept;
};

void BM_InstanceMemory(benchmark::State& state) {
  com::ScopedCoInitialize com(COINIT_MULTITHREADED);
  HostedSite empty(0);
  HostedSite full(kDevices);
  long long none = 0;
  long long holding = 0;
  for (auto _ : state) {
    none = empty.InstanceBytes();
    holding = full.InstanceBytes();
  }
  state.counters["instance_without_devices_bytes"] = static_cast<double>(none);
  state.counters["instance_with_10000_devices_and_zones_bytes"] = static_cast<double>(holding);
  state.counters["bytes_per_device_and_its_zone"] = static_cast<double>(holding - none) / kDevices;
}

BENCHMARK(BM_InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pyravex::bench
