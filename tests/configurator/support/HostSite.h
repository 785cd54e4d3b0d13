#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/com/ComPtr.h"
#include "common/host/Core.h"
#include "common/host/DeviceTree.h"
#include "host/core/HostCore.h"
#include "testing/TempFolder.h"

// The real host core on its real SQLite file, for the configurator's tests and benchmarks.
namespace pyratune::testing_support {

// A host database in a temporary folder holding the root and one driver node of type 268, and a
// host core open on it. The calling thread must have initialised COM.
class HostSite {
 public:
  HostSite();
  ~HostSite();
  HostSite(const HostSite&) = delete;
  HostSite& operator=(const HostSite&) = delete;

  host::core::HostCore& Core() const { return *core_.Get(); }
  com::ComPtr<IBCore> CoreInterface() const { return com::ComPtr<IBCore>(core_.Get()); }
  com::ComPtr<IBDeviceTree> Tree() const;
  // The driver node of type 268.
  com::ComPtr<IBSubDevice> Driver() const;
  // The node with that id; empty when there is none.
  com::ComPtr<IBSubDevice> Node(LONG id) const;
  const std::filesystem::path& DatabaseFile() const { return database_; }

  // Commits the driver subtree that `node` belongs to.
  void Commit(IBSubDevice& node) const;
  // Shuts the core down and opens a new one on the same file: what the next session sees.
  void Reopen();

 private:
  pyravex::testkit::TempFolder folder_;
  std::filesystem::path database_;
  com::ComPtr<host::core::HostCore> core_;
};

// A new child of `parent` with that kind, address and name (an empty name leaves it nameless).
com::ComPtr<IBSubDevice> AddHostNode(IBSubDevice& parent, LONG kind, LONG address,
                                     const std::string& name);
void SetHostString(IBSubDevice& node, std::string_view name, std::string_view value);
std::string HostString(IBSubDevice& node, std::string_view name);

// A "parameters" text as the configurator writes it.
std::string ParameterDocument(
    std::initializer_list<std::pair<std::string_view, std::string_view>> parameters);

// The sub-nodes of a Rubezh driver as a configurator leaves them: the settings as the first
// member of the driver's list 3, the device list of list 0, the zone list of list 1.
struct RubezhHostLists {
  com::ComPtr<IBSubDevice> Settings;
  com::ComPtr<IBSubDevice> Devices;
  com::ComPtr<IBSubDevice> Zones;
};
RubezhHostLists AddRubezhLists(IBSubDevice& driver);

}  // namespace pyratune::testing_support
