/*
 * Hosts the driver instance inside a real host core for each test. SetUp creates a fresh database
 * and opens the core on it, then builds the driver's site through the host's node interfaces and
 * stores it. It then registers a class factory so the device class can create the instance by
 * class id and attach it. The factory keeps the created instance in instance_ and hands it the
 * link from Link(), by default a RecordingLink that logs server restarts, releases, worker URLs
 * and worker stops under its own mutex. Journal entries and host diagnostics arrive through
 * callbacks and are kept under mutex_. Subclasses reshape a test by overriding HostOptions,
 * BuildSite, Logging or Link, which SetUp consults before or during creation.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/com/Bstr.h"
#include "common/com/ClassFactory.h"
#include "common/com/Runtime.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "common/host/NodeList.h"
#include "driver/core/TRubezhR3Int.h"
#include "driver/product/TPyravexClass.h"
#include "driver/protocol/FireSecLink.h"
#include "driver/protocol/HostStates.h"
#include "driver/protocol/LinkOwner.h"
#include "host/core/HostCore.h"
#include "host/storage/NewDatabase.h"
#include "testing/DiagnosticLogFolder.h"
#include "testing/Files.h"
#include "testing/HostRecorder.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

// The driver instance hosted by the real host core: a database made for each test, a site built
// through the host's interfaces, the Rubezh device class creating the instance by class id, and a
// FireSec link that records what the instance asks of it.
namespace pyravex::instance_testing {

// Stands in for the module's notification server and workers: records every call.
class RecordingLink : public FireSecLink {
 public:
  // One RestartServer call. The address is copied into a std::string because the string_view it
  // came from need not outlive the call.
  struct Restart {
    LinkOwner* Owner;
    LONG Port;
    std::string FireSecAddress;
  };

  // Every call is appended, so a second registry refresh shows up as a second entry rather than
  // replacing the first.
  void RestartServer(LinkOwner& owner, LONG port, std::string_view firesecAddress) override {
    std::lock_guard lock(mutex_);
    restarts_.push_back({&owner, port, std::string(firesecAddress)});
  }
  void ReleaseServer(LinkOwner& owner) override {
    std::lock_guard lock(mutex_);
    releases_.push_back(&owner);
  }
  // The URL is recorded and the command list is ignored. Every worker handed out reports its Stop
  // back into this link's counter, so the count covers all workers started.
  std::unique_ptr<CommandWorker> StartWorker(LinkOwner&, std::string url, TCommandList&) override {
    std::lock_guard lock(mutex_);
    workerUrls_.push_back(url);
    return std::make_unique<Worker>(*this);
  }

  // The accessors copy under the lock, so a test gets a consistent snapshot even while instance
  // threads are still calling in.
  std::vector<Restart> Restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
  }
  std::vector<LinkOwner*> Releases() const {
    std::lock_guard lock(mutex_);
    return releases_;
  }
  std::vector<std::string> WorkerUrls() const {
    std::lock_guard lock(mutex_);
    return workerUrls_;
  }
  int StoppedWorkers() const {
    std::lock_guard lock(mutex_);
    return stoppedWorkers_;
  }

 private:
  // Counts each Stop call, so a count of 1 after two instance Stop calls means only one call
  // reached a worker.
  class Worker : public CommandWorker {
   public:
    explicit Worker(RecordingLink& link) : link_(link) {}
    void Stop() override {
      // A nested class may use the enclosing class's private mutex_. Taking it keeps the counter
      // in step with the recorder's other lists.
      std::lock_guard lock(link_.mutex_);
      ++link_.stoppedWorkers_;
    }

   private:
    RecordingLink& link_;
  };

  // Mutable so that the const accessors can lock it.
  mutable std::mutex mutex_;
  std::vector<Restart> restarts_;
  std::vector<LinkOwner*> releases_;
  std::vector<std::string> workerUrls_;
  int stoppedWorkers_ = 0;
};

// A parameter document as the configurator writes it.
inline std::string ParameterDocumentText(
    std::initializer_list<std::pair<std::string, std::string>> parameters) {
  // Names and values are pasted in as they are, so they must hold no markup characters. For
  // example, {"GUID", "UID-2"} adds
  // <param><name>GUID</name><value>UID-2</value><visible>1</visible></param> between the params
  // tags.
  std::string text = R"(<?xml version="1.0" encoding="windows-1251"?><params>)";
  for (const auto& [name, value] : parameters)
    text +=
        "<param><name>" + name + "</name><value>" + value + "</value><visible>1</visible></param>";
  return text + "</params>";
}

namespace node_kind = host::node_kind;
using testkit::kDetectorType;
using testkit::kStateNeverWritten;

// One journal entry as the subscription saw it.
struct HostEvent {
  LONG ObjectId;
  LONG Code;
  DATE Time;
};

class InstanceTest : public testing::Test {
 protected:
  // The order matters. The database must exist before the core opens it, and the subscription must
  // be in place before anything is journalled. The site must be built and stored before
  // CreateInstance so that initialisation finds the settings node. The factory is registered
  // before creation because the device class creates the instance by class id.
  void SetUp() override {
    std::filesystem::create_directory(ModuleFolder());
    host::storage::CreateNewDatabase(folder_.Path() / "host.db", {});
    host::core::HostCoreOptions options = HostOptions();
    options.database = folder_.Path() / "host.db";
    // The core may call this from its own threads, hence the lock.
    options.diagnostics = [this](const std::string& why) {
      std::lock_guard lock(mutex_);
      hostDiagnostics_.push_back(why);
    };
    core_ = host::core::HostCore::Open(options);
    // Only journal entries are kept; other changes are ignored. subscription_ keeps the
    // subscription alive for the whole test.
    subscription_ = core_->Subscribe([this](const host::core::HostChange& change) {
      if (const auto* entry = std::get_if<host::storage::JournalEntry>(&change)) {
        std::lock_guard lock(mutex_);
        events_.push_back({entry->objectId, entry->code, entry->eventTime});
      }
    });
    tree_ = host::DeviceTreeOf(*core_.Get());
    com::ComPtr<IBSubDeviceList> drivers;
    host::CheckHost(tree_->GetDriverNodes(268, drivers.ReleaseAndGetAddressOf()), "drivers");
    // at(0) throws std::out_of_range if the host lists no driver node for the class, which ends
    // SetUp early.
    driverNode_ = NodeChildrenOfList(drivers.Get()).at(0);
    driverId_ = host::NodeId(*driverNode_.Get());
    BuildSite();
    host::CheckHost(tree_->StoreSubtree(driverNode_.Get()), "IBDeviceTree.StoreSubtree");

    // The instance is stored in instance_ before its identity is returned, so a test can still
    // reach it when initialisation later fails. Link() and ModuleFolder() are read at creation
    // time, which is why subclass overrides take effect.
    const auto factory = com::MakeCom<com::ClassFactory>([this]() -> IUnknown* {
      auto* instance = new TRubezhR3Int(Link(), ModuleFolder());
      instance_ = instance;
      return instance->Identity();
    });
    // REGCLS_MULTIPLEUSE lets every creation go through the same factory. The cookie is what
    // TearDown revokes.
    host::CheckHost(CoRegisterClassObject(CLSID_RubezhR3Int, factory->Identity(),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
                    "CoRegisterClassObject");
    deviceClass_ = com::MakeCom<TPyravexClass>();
    host::CheckHost(deviceClass_->SetClassNumber(268), "SetClassNumber");
    host::CheckHost(deviceClass_->SetCore(core_->Identity()), "SetCore");
    core_->AttachDeviceClass(268, deviceClass_);
    com::ComPtr<IUnknown> created;
    // The result is stored rather than asserted so that failure subclasses can check it. Only a
    // returned object is attached to the core.
    createResult_ = deviceClass_->CreateInstance(driverId_, 0, created.ReleaseAndGetAddressOf());
    if (created)
      core_->AttachInstance(driverId_, created.As<IBCustomDeviceInst>());
  }

  // instance_ is null when the factory never ran, so Stop is skipped in that case. The core shuts
  // down before the class is cleared, and the factory is revoked last.
  void TearDown() override {
    if (instance_)
      instance_->Stop();
    core_->Shutdown();
    deviceClass_->Clear();
    CoRevokeClassObject(cookie_);
  }

  // Default options. A subclass may return options with a lower grant limit, for instance.
  virtual host::core::HostCoreOptions HostOptions() { return {}; }

  // The site: settings, a device list with three devices (one with an input, one with an output,
  // one of kind 13 that has a GUID) and a zone list with zones 3 and 7. Zone 3 holds devices 1 and
  // 3, zone 7 holds devices 3 and 2.
  virtual void BuildSite() {
    settings_ = AddChild(*driverNode_.Get(), node_kind::kDriverSettings, -1);
    SetString(*settings_.Get(), "ip", "127.0.0.2");
    SetInt(*settings_.Get(), "portserver", 9100);
    SetInt(*settings_.Get(), "portclient", 9101);
    SetFlag(*settings_.Get(), "logging", Logging());
    deviceList_ = AddChild(*driverNode_.Get(), node_kind::kList, -1);
    // Device 1's GUID and type carry braces. The registry stores them without braces, as "UID-1"
    // and the bare detector type.
    device1_ = AddDevice(*deviceList_.Get(), node_kind::kDevice, "{UID-1}",
                         std::string("{") + kDetectorType + "}", "1\\1");
    input1_ = AddChild(*device1_.Get(), node_kind::kInput, 1);
    device2_ = AddDevice(*deviceList_.Get(), node_kind::kDevice, "UID-2", "TYPE-2", "1\\2");
    output2_ = AddChild(*device2_.Get(), node_kind::kOutput, 1);
    // Device 3 is made with the zone kind, yet because it holds a GUID it registers as a device.
    device3_ = AddDevice(*deviceList_.Get(), node_kind::kZone, "UID-3", "TYPE-2", "1\\3");
    zoneList_ = AddChild(*driverNode_.Get(), node_kind::kList, -1);
    // A zone's identity is its address: zones 3 and 7 register with uids "3" and "7".
    zone3_ = AddChild(*zoneList_.Get(), node_kind::kZone, 3);
    zone7_ = AddChild(*zoneList_.Get(), node_kind::kZone, 7);
    // Membership order counts. Device 3 joins zone 3 before zone 7, so zone 3 is its first zone,
    // the only one recomputed when its state changes.
    AddMember(*zone3_.Get(), *device1_.Get());
    AddMember(*zone3_.Get(), *device3_.Get());
    AddMember(*zone7_.Get(), *device3_.Get());
    AddMember(*zone7_.Get(), *device2_.Get());
  }

  // Feeds the logging flag of the settings node.
  virtual bool Logging() { return true; }

  // The module's link the instance is created on.
  virtual FireSecLink* Link() { return &link_; }

  // ---- Building the site through the host's interfaces ----

  static std::vector<com::ComPtr<IBSubDevice>> NodeChildrenOfList(IBSubDeviceList* list) {
    return host::ListNodes(list);
  }
  // Address -1 is used for nodes that carry no address of their own.
  static com::ComPtr<IBSubDevice> AddChild(IBSubDevice& parent, LONG kind, LONG address) {
    com::ComPtr<IBSubDevice> child;
    host::CheckHost(parent.CreateChild(kind, address, child.ReleaseAndGetAddressOf()),
                    "CreateChild");
    host::CheckHost(child->SetKind(kind), "SetKind");
    return child;
  }
  static com::ComPtr<IBSubDevice> AddDevice(IBSubDevice& parent, LONG kind, const std::string& uid,
                                            const std::string& type,
                                            const std::string& shortAddress) {
    // Devices get no address. What identifies them to the instance is the parameter document with
    // GUID, type GUID and short address.
    com::ComPtr<IBSubDevice> device = AddChild(parent, kind, -1);
    SetString(
        *device.Get(), "parameters",
        ParameterDocumentText(
            {{"GUID", uid}, {"GUID типа прибора", type}, {"Короткая адресация", shortAddress}}));
    return device;
  }
  static void AddMember(IBSubDevice& owner, IBSubDevice& member) {
    // The first argument is 1 for every membership in this site.
    host::CheckHost(owner.AddMember(1, &member), "AddMember");
  }
  static void SetString(IBSubDevice& node, const std::string& name, const std::string& value) {
    host::CheckHost(
        host::NodeParams(node)->SetString(com::Bstr(name).Get(), com::Bstr(value).Get()),
        "SetString");
  }
  static void SetInt(IBSubDevice& node, const std::string& name, LONG value) {
    host::CheckHost(host::NodeParams(node)->SetInt(com::Bstr(name).Get(), value), "SetInt");
  }
  static void SetFlag(IBSubDevice& node, const std::string& name, bool value) {
    host::CheckHost(host::NodeParams(node)->SetFlag(com::Bstr(name).Get(), ToVariantBool(value)),
                    "SetFlag");
  }

  // ---- Driving and observing ----

  std::filesystem::path ModuleFolder() const { return folder_.Path() / "module"; }
  std::filesystem::path LogsFolder() const { return ModuleFolder() / "Logs"; }

  // What the platform does to (re)register the driver's objects: the object registry hands the
  // instance a new handle, the instance registers its devices, the host answers RegistryDone.
  void RefreshRegistry() {
    // Goes through the object registry as the platform would. The wait lets the host thread
    // deliver RegistryDone before the caller asserts. A failing ASSERT_TRUE here only leaves this
    // helper, so the calling test keeps running.
    com::ComPtr<IBObjectRegistry> registry;
    host::CheckHost(core_->GetObjectRegistry(registry.ReleaseAndGetAddressOf()), "registry");
    host::CheckHost(registry->Refresh(64), "Refresh");
    ASSERT_TRUE(core_->WaitForHostThread(std::chrono::seconds(10)));
  }
  void WaitForHost() { ASSERT_TRUE(core_->WaitForHostThread(std::chrono::seconds(10))); }

  LONG Id(const com::ComPtr<IBSubDevice>& node) const { return host::NodeId(*node.Get()); }
  LONG StateOf(const com::ComPtr<IBSubDevice>& node) const { return host::NodeState(*node.Get()); }
  void SetStateOf(const com::ComPtr<IBSubDevice>& node, LONG state) {
    host::CheckHost(node->SetState(state), "SetState");
  }
  LONG StoredLastMesID() const {
    // Reads the runtime parameter on the driver node; the result is -1 when the parameter was
    // never written.
    return host::ReadIntParam(*host::NodeRuntimeParams(*driverNode_.Get()).Get(), "LastMesID", -1);
  }

  // The events the journal holds: those the host still held back are committed first.
  std::vector<HostEvent> Events() const {
    // The commit comes before taking mutex_. The core may notify the subscription on this thread,
    // and the subscription takes mutex_ itself, so holding the lock across the commit could block
    // forever.
    core_->CommitLiveWrites();
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::pair<LONG, LONG>> EventCodes() const {
    // Pairs of object id and event code, in journal order.
    std::vector<std::pair<LONG, LONG>> codes;
    for (const HostEvent& event : Events())
      codes.emplace_back(event.ObjectId, event.Code);
    return codes;
  }
  void ClearEvents() {
    core_->CommitLiveWrites();
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  // A copy of the queue's entries at this moment.
  std::vector<TCommand> Queue() const { return instance_->CommandQueue().Entries(); }

  VARIANT_BOOL Execute(LONG objectId, LONG flag, LONG code, const std::string& origin,
                       HRESULT expected = S_OK) {
    // Starts true, so a call that never writes the flag reports it as handled.
    VARIANT_BOOL handled = VARIANT_TRUE;
    // EXPECT rather than ASSERT, so the flag is still returned when the HRESULT differs.
    EXPECT_EQ(
        instance_->ExecuteCommand(objectId, flag, code, 0, 0, com::Bstr(origin).Get(), &handled),
        expected);
    return handled;
  }

  std::string DiagnosticLog() const { return log_.Text(); }

  // Members are destroyed in reverse order. instance_ goes first and link_ outlives it, the core
  // and COM pointers are released before com_ uninitialises COM, and folder_ and log_ go last.
  testkit::DiagnosticLogFolder log_;
  testkit::TempFolder folder_;
  com::ScopedCoInitialize com_{COINIT_MULTITHREADED};
  com::ComPtr<host::core::HostCore> core_;
  // Declared after core_, so the subscription ends before the core is released.
  host::core::ChangeFeed::Subscription subscription_;
  com::ComPtr<IBDeviceTree> tree_;
  com::ComPtr<IBSubDevice> driverNode_;
  LONG driverId_ = 0;
  com::ComPtr<IBSubDevice> settings_, deviceList_, device1_, input1_, device2_, output2_, device3_,
      zoneList_, zone3_, zone7_;

  RecordingLink link_;
  DWORD cookie_ = 0;
  com::ComPtr<TPyravexClass> deviceClass_;
  HRESULT createResult_ = E_FAIL;
  com::ComPtr<TRubezhR3Int> instance_;

  // Guards events_ and hostDiagnostics_, which core callbacks fill from host threads.
  mutable std::mutex mutex_;
  std::vector<HostEvent> events_;             // guarded by mutex_
  std::vector<std::string> hostDiagnostics_;  // guarded by mutex_
};

}  // namespace pyravex::instance_testing
