/*
 * Creates a real host database in a temporary folder and keeps a host core open on it. Tests use
 * it to reach the device tree, find the driver and nodes by id, commit a subtree and reopen the
 * core as a new session would. Free helpers add named child nodes, read and write string
 * parameters, build a parameters document, and lay out a Rubezh driver's settings, device and zone
 * lists.
 */
#include "tests/configurator/support/HostSite.h"

#include "common/com/Bstr.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/host/NodeList.h"
#include "host/storage/NewDatabase.h"

namespace pyratune::testing_support {

namespace {

// This is the driver type of the site's driver node; TTestRoot uses the same number.
constexpr LONG kDriverType = 268;

com::ComPtr<host::core::HostCore> OpenCore(const std::filesystem::path& database) {
  host::core::HostCoreOptions options;
  options.database = database;
  return host::core::HostCore::Open(options);
}

}  // namespace

HostSite::HostSite() : database_(folder_.Path() / "host.db") {
  // The database file must exist before a core can be opened on it.
  host::storage::CreateNewDatabase(database_, {});
  core_ = OpenCore(database_);
}

HostSite::~HostSite() {
  // Members are destroyed in reverse order, so the core is shut down here before the temporary
  // folder holding its file goes.
  core_->Shutdown();
}

com::ComPtr<IBDeviceTree> HostSite::Tree() const {
  return host::DeviceTreeOf(*core_.Get());
}

com::ComPtr<IBSubDevice> HostSite::Driver() const {
  com::ComPtr<IBSubDeviceList> drivers;
  host::CheckHost(Tree()->GetDriverNodes(kDriverType, drivers.ReleaseAndGetAddressOf()),
                  "IBDeviceTree.GetDriverNodes");
  // at(0) throws when the host lists no driver of this type; if there are several, the first is
  // taken.
  return host::ListNodes(drivers.Get()).at(0);
}

com::ComPtr<IBSubDevice> HostSite::Node(LONG id) const {
  return host::FindNode(*Tree().Get(), id);
}

void HostSite::Commit(IBSubDevice& node) const {
  // CheckHost reports a failed result under this call name.
  host::CheckHost(Tree()->StoreSubtree(&node), "IBDeviceTree.StoreSubtree");
}

void HostSite::Reopen() {
  // The old core is shut down before a new one opens the same file.
  core_->Shutdown();
  core_ = OpenCore(database_);
}

com::ComPtr<IBSubDevice> AddHostNode(IBSubDevice& parent, LONG kind, LONG address,
                                     const std::string& name) {
  com::ComPtr<IBSubDevice> node = host::CreateChildNode(parent, kind, address);
  host::SetNodeKind(*node.Get(), kind);
  if (!name.empty())
    host::SetNodeName(*node.Get(), name);
  return node;
}

void SetHostString(IBSubDevice& node, std::string_view name, std::string_view value) {
  host::WriteStringParam(*host::NodeParams(node).Get(), name, value);
}

std::string HostString(IBSubDevice& node, std::string_view name) {
  // An empty string is passed as the default value.
  return host::ReadStringParam(*host::NodeParams(node).Get(), name, "");
}

std::string ParameterDocument(
    std::initializer_list<std::pair<std::string_view, std::string_view>> parameters) {
  std::string text = R"(<?xml version="1.0" encoding="windows-1251"?><params>)";
  for (const auto& [name, value] : parameters) {
    text += "<param><name>" + std::string(name) + "</name><value>" + std::string(value) +
            "</value><visible>True</visible></param>";
  }
  return text + "</params>";
}

RubezhHostLists AddRubezhLists(IBSubDevice& driver) {
  namespace kind = host::node_kind;
  RubezhHostLists lists;
  lists.Settings = AddHostNode(driver, kind::kDriverSettings, 0, "Настройки");
  // The settings join the driver's member list 3, the devices list 0 and the zones list 1, the
  // lists the configurator reads them from.
  host::JoinMemberList(*lists.Settings.Get(), 3, driver);
  lists.Devices = AddHostNode(driver, kind::kList, 0, "Приборы");
  host::JoinMemberList(*lists.Devices.Get(), 0, driver);
  lists.Zones = AddHostNode(driver, kind::kList, 0, "Зоны");
  host::JoinMemberList(*lists.Zones.Get(), 1, driver);
  return lists;
}

}  // namespace pyratune::testing_support
