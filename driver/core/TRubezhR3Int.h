#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/host/PluginInterfaces.h"
#include "driver/core/EventPulls.h"
#include "driver/core/GroupLocks.h"
#include "driver/framework/TOPSDevice.h"
#include "driver/protocol/EquipmentRegistry.h"
#include "driver/protocol/FireSecLink.h"
#include "driver/protocol/LinkOwner.h"
#include "driver/protocol/NotificationTarget.h"
#include "driver/protocol/StateDefinitionTable.h"
#include "driver/protocol/TCommandList.h"

namespace pyravex {

// The Rubezh driver's device instance (coclass RubezhR3Int): one per driver node, that is, one per
// connection to a FireSec integration client. It reads its connection settings from the host,
// keeps the equipment registry of its devices and zones and the state definitions of their types,
// owns the queue of commands for the FireSec integration client, turns replies into host states
// and host events, and keeps the number of the last FireSec event taken over.
//
// The module's link to the FireSec integration client is handed over at creation: the instance
// restarts its notification server, starts and stops its command worker, and is the link's
// LinkOwner; the protocol's notification and event parsing act on it as a NotificationTarget.
//
// Threads. Three kinds of thread enter an instance at the same time: the host's calling threads
// (the COM methods), the worker's thread (OnLinkChanged, HandleReply) and the notification
// server's connection threads (HandleNotification: the look-ups, the state batches, PostEvent,
// MarkAllNoLink, RequestStates, SaveLastMesID). How they are kept apart:
//  - The registry and the state definitions are immutable tables swapped whole under
//    `tablesLock_`; a reader takes a reference (Registry(), StateDefinitions()) and keeps a
//    consistent table for as long as it holds it, however often the host or the worker rebuilds.
//  - Every XML document is parsed into a document object of its own: no document is shared.
//  - `CommandQueue` has its own lock (the module-wide queue lock).
//  - Flags and numbers that several threads read and write are atomics.
//  - Reloads of the registry (SetRegistryHandle) are serialised by `reloadLock_`; Start and Stop
//    by `workerLock_`, which is never taken by the worker itself.
//  - A notification is applied as one piece of the device class's work (ClassWork): the class's
//    Clear waits for it, and refuses the notifications that come after.
//  - No lock is held while the host is called, except `reloadLock_` (only host threads take it)
//    and `groupLocks_` (node reads and one write, which never call back).
class TRubezhR3Int final : public com::ComExtends<TOPSDevice, IRubezhR3Int>,
                           public LinkOwner,
                           public NotificationTarget {
 public:
  // An instance of the loaded driver module on the module's link (none: nothing listens and
  // nothing is sent): "Logs" goes beside the module's file.
  explicit TRubezhR3Int(FireSecLink* link);
  // The same with the module folder `moduleFolder` (with or without a trailing separator).
  TRubezhR3Int(FireSecLink* link, std::filesystem::path moduleFolder);
  ~TRubezhR3Int() override;

  // IUnknown, one identity for every interface the instance answers, LinkOwner included.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return ComExtends::QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ComExtends::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return ComExtends::Release(); }

  // IBCustomDeviceInst. Each returns success or the failure of an error raised inside it; what
  // was done before the error stays done.
  HRESULT STDMETHODCALLTYPE InitInstance(LONG driverId, LONG station,
                                         IUnknown* deviceClass) override;
  HRESULT STDMETHODCALLTYPE DoneInstance() override;
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                           LONG arg5, BSTR origin, VARIANT_BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE Start() override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE SetRegistryHandle(LONG handle) override;
  HRESULT STDMETHODCALLTYPE RegistryDone(LONG handle, LONG count) override;

  // IRubezhR3Int: a command text relayed over the host's network ("<digit><object id>", on
  // channel 3). Fails, executing nothing, when the text is not a digit followed by a number.
  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG channel) override;

  // Appends a command to CommandQueue. Any thread.
  void QueueCommand(std::string commandText, LONG objectId, bool expectOk);

  // Writes a host state to a node, to its children too when `affectChildren`, and recomputes the
  // first group of the node (its first zone) as the maximum of the group's member states. Nothing
  // while the instance is inactive, for a negative state or for an unknown node. Throws
  // host::HostCallError. A batch of one state.
  void SetObjectState(LONG objectId, LONG hostState, bool affectChildren);
  // A HostStateBatch on the host's tree: the states of one list or snapshot, each zone's maximum
  // recomputed once when it finishes.
  std::unique_ptr<StateBatch> BeginStates() override;

  // Posts a host event at `time`. Object 0 means the driver node, posted even while the instance
  // is inactive (nothing without a driver node); any other object only while it is active.
  // Throws host::HostCallError.
  void PostEvent(LONG objectId, LONG eventCode, DATE time) override;

  // Host state 2 on every device and zone, whatever Active says. Throws host::HostCallError.
  void MarkAllNoLink() override;
  // Queues "States" and "ZoneStates" for the driver node, when there is one.
  void RequestStates() override;
  // Writes `value` to the driver node's runtime parameter "LastMesID", when there is a node.
  void SaveLastMesID(LONG value) override;
  // Pushed event lists wait while events the host could not store are being pulled again.
  bool TakesPushedEvents() override;
  void PushedEventsNotStored() override;

  // LinkOwner: the worker's reports, a pushed notification (dumped to "Logs" when logging is on),
  // and event 3 on the driver node when the server cannot listen.
  void OnLinkChanged(bool up) noexcept override;
  void HandleReply(std::string_view reply, std::string_view commandText, bool expectOk,
                   LONG objectId) noexcept override;
  std::optional<std::string> HandleNotification(std::string_view body,
                                                const logging::LocalDateTime& received) override;
  void OnServerCannotListen() override;

  // Consistent views of the tables, valid for as long as the caller holds them.
  std::shared_ptr<const EquipmentRegistry> Registry() const override;
  std::shared_ptr<const StateDefinitionTable> StateDefinitions() const override;

  TCommandList& CommandQueue() { return commandQueue_; }
  bool IsActive() const { return active_; }
  bool LoggingEnabled() const override { return loggingEnabled_; }
  LONG LastMesID() const { return lastMesId_; }
  void SetLastMesID(LONG value) override { lastMesId_ = value; }
  // "http://" + ip + ":" + portclient; empty until the settings have been read.
  std::string BaseUrl() const;
  // The folder of the driver module's file, ending with the path separator.
  const std::filesystem::path& ModuleFolder() const { return moduleFolder_; }
  // ModuleFolder + "Logs".
  std::filesystem::path LogsFolder() const override { return moduleFolder_ / "Logs"; }

 private:
  // ExecuteCommand's dispatcher; returns Handled.
  bool Execute(LONG objectId, LONG flag, LONG code, std::string_view origin);
  // Sends "<code><object id>" to this driver type's device classes over the host's network.
  void Relay(LONG code, LONG objectId);
  bool NodeExists(LONG objectId);

  void ReloadRegistry(IBCore& core);
  // Reads ip, portserver and portclient, restarts the notification server, sets BaseUrl.
  void ReadConnectionSettings(IBSubDevice& driverNode);
  void RegisterDevices(IBCore& core, LONG handle);
  void PublishRegistry(std::shared_ptr<const EquipmentRegistry> registry);
  void PublishStateDefinitions(std::shared_ptr<const StateDefinitionTable> definitions);

  void Resync();
  void HandleAcceptedReply(std::string_view reply, std::string_view commandText, LONG objectId);
  void ApplySnapshot(std::string_view reply, bool zones);
  // The reply to a pull of the journal, whatever it is: its events, then the next pull if one is
  // due.
  void HandlePull(std::string_view reply);
  // Whether every pulled event was stored.
  bool HandlePulledEvents(std::string_view reply);
  // Queues "Events:" + LastMesID + ":0".
  void QueuePull();
  // Where a logged copy (a reply, a notification dump) goes: LogsFolder()/fileName when logging is
  // on, nowhere otherwise.
  std::optional<std::filesystem::path> LoggedCopy(std::string_view fileName) const;

  com::ComPtr<IBSubDevice> DriverNode(IBDeviceTree& tree) const;
  com::ComPtr<IBSubDevice> SettingsNode(IBSubDevice& driverNode) const;

  FireSecLink* const link_;  // the module's; it outlives every instance
  const std::filesystem::path moduleFolder_;

  std::atomic<bool> active_{false};
  std::atomic<bool> loggingEnabled_{false};
  std::atomic<LONG> lastMesId_{0};
  std::atomic<bool> resyncPending_{true};

  mutable std::mutex tablesLock_;
  std::shared_ptr<const EquipmentRegistry> registry_;        // guarded by tablesLock_
  std::shared_ptr<const StateDefinitionTable> definitions_;  // guarded by tablesLock_
  std::string baseUrl_;                                      // guarded by tablesLock_

  std::mutex reloadLock_;  // serialises SetRegistryHandle

  TCommandList commandQueue_;
  EventPulls eventPulls_;  // the pulls of the journal in commandQueue_

  // Serialise recomputing a zone's maximum (HostStateBatch). Held across the node reads and the
  // write of the maximum; those host calls never call back into the driver.
  GroupLocks groupLocks_;

  std::mutex workerLock_;
  std::unique_ptr<CommandWorker> commandWorker_;  // guarded by workerLock_; between Start and Stop
};

}  // namespace pyravex
