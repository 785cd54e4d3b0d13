/*
 * Implements the driver instance that the host drives through COM. InitInstance and DoneInstance
 * set up and tear down its state, Start and Stop own the command worker, and ExecuteCommand and
 * ReceiveNetString turn host and network commands into queued command texts. The worker reports
 * back on its own thread through OnLinkChanged and HandleReply, which update the registry, the
 * state definitions and the host states. Registry and definitions are immutable tables swapped
 * whole under tablesLock_, so each reader works on one consistent table. workerLock_ keeps a
 * single worker per queue.
 */
#include "driver/core/TRubezhR3Int.h"

#include <cctype>

#include "common/com/Bstr.h"
#include "common/com/ModulePath.h"
#include "common/host/ComMethod.h"
#include "common/host/ConnectionDefaults.h"
#include "common/host/HostCall.h"
#include "common/host/HostNodes.h"
#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "common/posix/PrivateFolder.h"
#include "common/text/Decimal.h"
#include "driver/core/CommandCodes.h"
#include "driver/core/ConfigurationCommand.h"
#include "driver/core/HostEvents.h"
#include "driver/core/HostService.h"
#include "driver/core/HostStateBatch.h"
#include "driver/core/NetRelay.h"
#include "driver/core/RegistryWalk.h"
#include "driver/framework/ClassWork.h"
#include "driver/product/DriverIdentity.h"
#include "driver/protocol/AutomationDate.h"
#include "driver/protocol/DeviceRegistryReply.h"
#include "driver/protocol/DriverErrors.h"
#include "driver/protocol/EventList.h"
#include "driver/protocol/HostStates.h"
#include "driver/protocol/Notification.h"
#include "driver/protocol/StateSnapshots.h"

namespace pyravex {
namespace {

// Host event codes the instance posts itself.
namespace event {
constexpr LONG kLinkUp = 1;
constexpr LONG kLinkLost = 2;
constexpr LONG kServerCannotListen = 3;
constexpr LONG kNotGuardZone = 4;
constexpr LONG kCommandRefused = 5;
constexpr LONG kGuardCommandNotGuardZone = 7;
}  // namespace event

// The origin that ReceiveNetString gives Execute, marking a command that has already travelled
// over the host network.
constexpr std::string_view kNetOrigin = "net";
constexpr std::string_view kReplyOk = "ok";
constexpr std::string_view kReplyPong = "Pong";
constexpr std::string_view kReplyNotGuardZone = "is not guard zone";
// For commands that expect "ok", replies ending in this suffix are not treated as refusals.
constexpr std::string_view kReplySentSuffix = "send";
// The pull of the journal: "Events:" + the number to pull after + ":0".
constexpr std::string_view kPullCommand = "Events";

// Writes the failure that ends a worker report: the "<class>.<method>: Exception" line, then the
// exception with its stack. Call it inside a catch block only.
void LogReportFailure(const char* method) noexcept {
  logging::LogText(std::string("TRubezhR3Int.") + method + ": Exception");
  logging::LogCaughtException();
}

com::ComPtr<IBObjectRegistry> ObjectRegistryOf(IBCore& core) {
  return RequireService(core, &IBCore::GetObjectRegistry, "IBCore.GetObjectRegistry");
}

}  // namespace

// The module folder defaults to the folder that holds the loaded module file.
TRubezhR3Int::TRubezhR3Int(FireSecLink* link)
    : TRubezhR3Int(link, com::ThisModulePath().parent_path()) {}

// Both tables start empty rather than null, so Registry() and StateDefinitions() can always be
// dereferenced.
TRubezhR3Int::TRubezhR3Int(FireSecLink* link, std::filesystem::path moduleFolder)
    : link_(link),
      moduleFolder_(std::move(moduleFolder)),
      registry_(std::make_shared<const EquipmentRegistry>()),
      definitions_(std::make_shared<const StateDefinitionTable>()) {
  Name = kDriverDisplayName;
}

TRubezhR3Int::~TRubezhR3Int() {
  // A host that released the instance without Stop still gets its worker ended: the worker uses
  // this object.
  std::lock_guard lock(workerLock_);
  if (!commandWorker_)
    return;
  try {
    // Stop may throw, but a destructor must not, so the failure is only logged.
    commandWorker_->Stop();
  } catch (...) {
    LogReportFailure("~TRubezhR3Int");
  }
}

// ---- Host calls -------------------------------------------------------------------------------

HRESULT TRubezhR3Int::InitInstance(LONG driverId, LONG station, IUnknown* deviceClass) {
  return host::ComMethod([&] {
    // Marks a resync as due, so the next Resync also pulls missed events and requests states.
    resyncPending_ = true;
    // The instance stays inactive until RegistryDone finds every device registered; until then
    // object states and object events are not written.
    active_ = false;
    PublishRegistry(std::make_shared<const EquipmentRegistry>());
    PublishStateDefinitions(std::make_shared<const StateDefinitionTable>());
    // Every Clear of the queue is paired with QueueCleared, here and in DoneInstance.
    commandQueue_.Clear();
    eventPulls_.QueueCleared();

    InitializeIdentity(driverId, station, deviceClass);
    const com::ComPtr<IBCore> core = Core();
    const com::ComPtr<IBSubDevice> driverNode = DriverNode(*host::DeviceTreeOf(*core.Get()).Get());
    // Without its driver node the instance cannot read its settings, so init fails with
    // MissingNodeError.
    if (!driverNode)
      throw MissingNodeError("no driver node for driver id " + std::to_string(DriverId));
    const com::ComPtr<IBSubDevice> settingsNode = SettingsNode(*driverNode.Get());
    if (!settingsNode)
      throw MissingNodeError("no settings node below the driver node");
    // loggingEnabled_ decides whether LoggedCopy gives a path, and so whether copies of replies
    // and notifications are written.
    loggingEnabled_ =
        host::ReadFlagParam(*host::NodeParams(*settingsNode.Get()).Get(),
                            host::connection::kLoggingParam, host::connection::kDefaultLogging);

    // One level only; a folder that cannot be made shows up when a file is written there.
    posix::MakePrivateFolder(LogsFolder());

    // Defaults to 0 when the node holds no number; only a positive number counts as stored.
    lastMesId_ =
        host::ReadIntParam(*host::NodeRuntimeParams(*driverNode.Get()).Get(), "LastMesID", 0);
    // Pushed while no instance took them: pulled before any push is taken.
    if (lastMesId_ > 0)
      eventPulls_.MayHaveMissed();

    LONG handle = 0;
    host::CheckHost(ObjectRegistryOf(*core.Get())->Open(kObjectRegistryKind, DriverId, &handle),
                    "IBObjectRegistry.Open");
    // RegistryHandle is set only after Open succeeded; a failing Open leaves it as it was.
    RegistryHandle = handle;
  });
}

HRESULT TRubezhR3Int::DoneInstance() {
  return host::ComMethod([&] {
    if (link_)
      link_->ReleaseServer(*this);
    // Writes lastMesId_ back to the driver node's runtime parameters, where the next InitInstance
    // reads it.
    SaveLastMesID(lastMesId_);
    commandQueue_.Clear();
    eventPulls_.QueueCleared();
    PublishRegistry(std::make_shared<const EquipmentRegistry>());
    PublishStateDefinitions(std::make_shared<const StateDefinitionTable>());
    host::CheckHost(ObjectRegistryOf(*Core().Get())->Close(RegistryHandle),
                    "IBObjectRegistry.Close");
  });
}

HRESULT TRubezhR3Int::ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG, LONG, BSTR origin,
                                     VARIANT_BOOL* handled) {
  if (!handled)
    return E_POINTER;
  *handled = VARIANT_FALSE;
  return host::ComMethod(
      [&] { *handled = ToVariantBool(Execute(objectId, flag, code, com::BstrToUtf8(origin))); });
}

HRESULT TRubezhR3Int::Start() {
  return host::ComMethod([&] {
    std::lock_guard lock(workerLock_);
    // One worker per queue: a second one would take entries from under the first.
    if (commandWorker_)
      return;
    // Without a link no worker is created and queued commands stay in the queue.
    if (link_)
      commandWorker_ = link_->StartWorker(*this, BaseUrl(), commandQueue_);
  });
}

HRESULT TRubezhR3Int::Stop() {
  return host::ComMethod([&] {
    // Held while the worker ends, so that a Start meanwhile cannot put a second worker on the
    // queue; the worker never takes this lock.
    std::lock_guard lock(workerLock_);
    if (!commandWorker_)
      return;
    commandWorker_->Stop();
    // reset runs only after Stop returns, so when Stop throws the worker is kept and a later Stop
    // tries again.
    commandWorker_.reset();
  });
}

HRESULT TRubezhR3Int::SetRegistryHandle(LONG handle) {
  return host::ComMethod([&] {
    // reloadLock_ keeps two handle changes from interleaving their reload and registration.
    std::lock_guard reload(reloadLock_);
    RegistryHandle = handle;
    const com::ComPtr<IBCore> core = Core();
    // The registry is rebuilt before registering, so the host receives the devices of the current
    // tree.
    ReloadRegistry(*core.Get());
    RegisterDevices(*core.Get(), handle);
  });
}

HRESULT TRubezhR3Int::RegistryDone(LONG handle, LONG count) {
  return host::ComMethod([&] {
    // A report for any other handle is ignored.
    if (handle != RegistryHandle)
      return;
    const auto devices = static_cast<long long>(Registry()->DeviceItems().size());
    // Active when the host registered at least as many objects as there are devices: with 10
    // devices, a count of 10 or 12 is active and a count of 9 is not.
    const bool nowActive = devices <= count;
    // exchange returns the previous value, so states are requested only when the instance turns
    // active, not on every RegistryDone.
    const bool wasActive = active_.exchange(nowActive);
    // Becoming or staying inactive marks every device and zone as having no link.
    if (!nowActive)
      MarkAllNoLink();
    else if (!wasActive)
      RequestStates();
  });
}

HRESULT TRubezhR3Int::ReceiveNetString(BSTR text, LONG channel) {
  return host::ComMethod([&] {
    if (channel != kNetChannel)
      return;
    // The text is one command digit followed by the decimal object id: "3125" is code 3 for object
    // 125.
    const std::string received = com::BstrToUtf8(text);
    const std::optional<std::int32_t> objectId =
        received.empty() ? std::nullopt : text::ParseDecimal(std::string_view(received).substr(1));
    if (!objectId || !std::isdigit(static_cast<unsigned char>(received.front())))
      throw NumberFormatError("'" + received + "' is not a command code and an object id");
    const LONG code = received.front() - '0';
    // A relayed refresh becomes a states request here, while resets arrive with the net origin and
    // are queued.
    Execute(*objectId, 0, code == command::kRefreshStates ? command::kStates : code, kNetOrigin);
  });
}

// ---- Commands ---------------------------------------------------------------------------------

void TRubezhR3Int::QueueCommand(std::string commandText, LONG objectId, bool expectOk) {
  commandQueue_.Append({std::move(commandText), objectId, expectOk});
}

bool TRubezhR3Int::Execute(LONG objectId, LONG flag, LONG code, std::string_view origin) {
  switch (code) {
    case command::kConfigure:
      // Configuration runs only for flag 0; its result is what ExecuteCommand reports as handled.
      return flag == 0 && RunConfigurationCommand(*Core().Get(), "TRubezhR3Int.ExecuteCommand");
    case command::kRefreshStates:
      // Refresh is only relayed to all stations; ReceiveNetString turns the received text into a
      // states request.
      Relay(code, objectId);
      return false;
    case command::kResetFire:
    case command::kResetAlarm:
      // A reset travels once through the host's network; the instance that receives it queues it.
      if (origin == kNetOrigin)
        QueueCommand(code == command::kResetFire ? "ResetFire" : "ResetAlarm", objectId, false);
      else if (NodeExists(objectId))
        Relay(code, objectId);
      return false;
    case command::kGuardSet:
    case command::kGuardUnset:
      // A zone missing from the tree queues nothing. Otherwise the command carries the zone's
      // address, e.g. address 4 gives "Zone:Guard:Set:4", and expects "ok".
      if (const auto node = host::FindNode(*host::DeviceTreeOf(*Core().Get()).Get(), objectId)) {
        const std::string prefix =
            code == command::kGuardSet ? "Zone:Guard:Set:" : "Zone:Guard:Unset:";
        QueueCommand(prefix + std::to_string(host::NodeAddress(*node.Get())), objectId, true);
      }
      return false;
    case command::kDeviceRegistry:
      // Its reply rebuilds the state definitions in HandleAcceptedReply.
      if (NodeExists(objectId))
        QueueCommand("DeviceRegistry", objectId, false);
      return false;
    case command::kEventsIfStored:
      // Asks for the peer's newest event number only when a number is stored here; that reply
      // decides whether a pull follows.
      if (lastMesId_ > 0)
        Execute(0, 0, command::kLastEventId, {});
      return false;
    case command::kLastEventId:
      QueueCommand("LastEventID", objectId, false);
      return false;
    case command::kStates:
      QueueCommand("States", objectId, false);
      // Both snapshots are queued together, and each reply is applied on its own in
      // HandleAcceptedReply.
      QueueCommand("ZoneStates", objectId, false);
      return false;
    default:
      return false;
  }
}

void TRubezhR3Int::Relay(LONG code, LONG objectId) {
  // The text is the code's digits followed by the object id's, the form ReceiveNetString parses
  // back.
  SendNetText(*Core().Get(), kNetTargetAllStations,
              std::to_string(code) + std::to_string(objectId));
}

bool TRubezhR3Int::NodeExists(LONG objectId) {
  return static_cast<bool>(host::FindNode(*host::DeviceTreeOf(*Core().Get()).Get(), objectId));
}

// ---- Registry ---------------------------------------------------------------------------------

void TRubezhR3Int::ReloadRegistry(IBCore& core) {
  std::vector<TDevItem> deviceItems;
  std::vector<TDevItem> zoneItems;
  // Whatever happens, the lists as far as they got replace the old ones.
  const auto publish = [&] {
    PublishRegistry(
        std::make_shared<const EquipmentRegistry>(std::move(deviceItems), std::move(zoneItems)));
  };
  try {
    const com::ComPtr<IBSubDevice> driverNode = DriverNode(*host::DeviceTreeOf(core).Get());
    if (driverNode) {
      // Reading the settings also restarts the link's notification server before the walk.
      ReadConnectionSettings(*driverNode.Get());
      RegistryWalk(*driverNode.Get(), deviceItems, zoneItems);
    }
  } catch (...) {
    publish();
    // The registry now holds the lists as far as the walk got, and the failure goes on to the
    // caller.
    throw;
  }
  publish();
}

void TRubezhR3Int::ReadConnectionSettings(IBSubDevice& driverNode) {
  const com::ComPtr<IBSubDevice> settingsNode = SettingsNode(driverNode);
  if (!settingsNode)
    throw MissingNodeError("no settings node below the driver node");
  const com::ComPtr<IBParams> settings = host::NodeParams(*settingsNode.Get());
  const std::string ip = host::ReadStringParam(*settings.Get(), host::connection::kIpParam,
                                               host::connection::kDefaultIp);
  const LONG portServer = host::ReadIntParam(*settings.Get(), host::connection::kPortServerParam,
                                             host::connection::kDefaultPortServer);
  // Restarted on every registry reload, with the port read now.
  if (link_)
    link_->RestartServer(*this, portServer, ip);
  const LONG portClient = host::ReadIntParam(*settings.Get(), host::connection::kPortClientParam,
                                             host::connection::kDefaultPortClient);
  std::lock_guard lock(tablesLock_);
  baseUrl_ = "http://" + ip + ":" + std::to_string(portClient);
}

void TRubezhR3Int::RegisterDevices(IBCore& core, LONG handle) {
  const com::ComPtr<IBObjectRegistry> registry = ObjectRegistryOf(core);
  // Only devices are added between Begin and End, never zones, which matches the count
  // RegistryDone compares.
  host::CheckHost(registry->Begin(handle), "IBObjectRegistry.Begin");
  for (const TDevItem& device : Registry()->DeviceItems())
    host::CheckHost(registry->Add(handle, device.ObjectId), "IBObjectRegistry.Add");
  host::CheckHost(registry->End(handle), "IBObjectRegistry.End");
}

void TRubezhR3Int::PublishRegistry(std::shared_ptr<const EquipmentRegistry> registry) {
  std::lock_guard lock(tablesLock_);
  registry_ = std::move(registry);
}

void TRubezhR3Int::PublishStateDefinitions(
    std::shared_ptr<const StateDefinitionTable> definitions) {
  std::lock_guard lock(tablesLock_);
  definitions_ = std::move(definitions);
}

// The caller keeps the returned pointer, so a table swapped in meanwhile does not free the one it
// uses.
std::shared_ptr<const EquipmentRegistry> TRubezhR3Int::Registry() const {
  std::lock_guard lock(tablesLock_);
  return registry_;
}

std::shared_ptr<const StateDefinitionTable> TRubezhR3Int::StateDefinitions() const {
  std::lock_guard lock(tablesLock_);
  return definitions_;
}

std::string TRubezhR3Int::BaseUrl() const {
  std::lock_guard lock(tablesLock_);
  return baseUrl_;
}

com::ComPtr<IBSubDevice> TRubezhR3Int::DriverNode(IBDeviceTree& tree) const {
  return host::FindDriverNode(tree, DriverId);
}

com::ComPtr<IBSubDevice> TRubezhR3Int::SettingsNode(IBSubDevice& driverNode) const {
  // The first child of the settings kind is taken; the result is null when there is none.
  for (const com::ComPtr<IBSubDevice>& child : host::NodeChildren(driverNode)) {
    if (host::NodeKind(*child.Get()) == host::node_kind::kDriverSettings)
      return child;
  }
  return {};
}

// ---- States and events ------------------------------------------------------------------------

std::unique_ptr<StateBatch> TRubezhR3Int::BeginStates() {
  // Every batch shares active_ and groupLocks_ with the instance's other batches.
  return std::make_unique<HostStateBatch>(host::DeviceTreeOf(*Core().Get()), active_, groupLocks_);
}

void TRubezhR3Int::SetObjectState(LONG objectId, LONG hostState, bool affectChildren) {
  // A single state write still goes through a batch, so its zone is recomputed as well.
  const std::unique_ptr<StateBatch> batch = BeginStates();
  WriteInBatch(*batch, [&](StateBatch& writer) {
    writer.SetObjectState(objectId, hostState, affectChildren);
  });
}

void TRubezhR3Int::PostEvent(LONG objectId, LONG eventCode, DATE time) {
  // Object events are dropped while inactive; driver events (object 0) always go out.
  if (objectId != 0 && !active_)
    return;
  const com::ComPtr<IBCore> core = Core();
  if (objectId == 0) {
    // Events of the driver itself (link up and down, the server) go to its node, active or not.
    const com::ComPtr<IBSubDevice> driverNode = DriverNode(*host::DeviceTreeOf(*core.Get()).Get());
    if (!driverNode)
      return;
    objectId = host::NodeId(*driverNode.Get());
  }
  PostHostEvent(*core.Get(), objectId, eventCode, time);
}

void TRubezhR3Int::MarkAllNoLink() {
  const std::shared_ptr<const EquipmentRegistry> registry = Registry();
  const com::ComPtr<IBDeviceTree> tree = host::DeviceTreeOf(*Core().Get());
  // Devices and zones alike get kNoLink, written directly whatever active_ says and without
  // recomputing zone maxima.
  for (const auto items : {registry->DeviceItems(), registry->ZoneItems()}) {
    for (const TDevItem& item : items) {
      if (const com::ComPtr<IBSubDevice> node = host::FindNode(*tree.Get(), item.ObjectId))
        host::CheckHost(node->SetState(host_state::kNoLink), "IBSubDevice.SetState");
    }
  }
}

void TRubezhR3Int::RequestStates() {
  if (const com::ComPtr<IBSubDevice> driverNode =
          DriverNode(*host::DeviceTreeOf(*Core().Get()).Get()))
    Execute(host::NodeId(*driverNode.Get()), 0, command::kStates, {});
}

bool TRubezhR3Int::TakesPushedEvents() {
  // eventPulls_ gives one of three answers: take the push, refuse it and queue a pull, or only
  // refuse it.
  switch (eventPulls_.BeforePush()) {
    case EventPulls::PushVerdict::Take:
      return true;
    case EventPulls::PushVerdict::RefuseAndPull:
      QueuePull();
      return false;
    case EventPulls::PushVerdict::Refuse:
      return false;
  }
  return false;
}

void TRubezhR3Int::PushedEventsNotStored() {
  // A push that could not be stored queues a pull when eventPulls_ asks for one.
  if (eventPulls_.StoreFailed())
    QueuePull();
}

void TRubezhR3Int::QueuePull() {
  // Pulls the journal after the stored number, e.g. lastMesId_ 120 gives "Events:120:0", queued
  // for object 0.
  QueueCommand("Events:" + std::to_string(lastMesId_) + ":0", 0, false);
}

void TRubezhR3Int::SaveLastMesID(LONG value) {
  if (const com::ComPtr<IBSubDevice> driverNode =
          DriverNode(*host::DeviceTreeOf(*Core().Get()).Get()))
    host::WriteIntParam(*host::NodeRuntimeParams(*driverNode.Get()).Get(), "LastMesID", value);
}

// ---- The worker's reports ---------------------------------------------------------------------

void TRubezhR3Int::OnLinkChanged(bool up) noexcept {
  // Runs on the worker's thread and is noexcept, so a failure is logged instead of reaching the
  // worker.
  try {
    if (up) {
      PostEvent(0, event::kLinkUp, NowAsAutomationDate());
      // Every link-up makes the full resync due.
      resyncPending_ = true;
      Resync();
    } else {
      PostEvent(0, event::kLinkLost, NowAsAutomationDate());
      MarkAllNoLink();
    }
  } catch (...) {
    LogReportFailure("OnLinkChanged");
  }
}

void TRubezhR3Int::Resync() {
  // Asked for object 0, the root of the host's tree: queued when the tree answers for it.
  Execute(0, 0, command::kDeviceRegistry, {});
  if (!resyncPending_)
    return;
  // While the link was down the peer's pushes may have failed; they are pulled first.
  if (lastMesId_ > 0)
    eventPulls_.MayHaveMissed();
  Execute(0, 0, command::kEventsIfStored, {});
  RequestStates();
  // Cleared only after the requests were queued, so a throw before this point leaves the resync
  // due for the next call.
  resyncPending_ = false;
  SaveLastMesID(lastMesId_);
}

void TRubezhR3Int::HandleReply(std::string_view reply, std::string_view commandText, bool expectOk,
                               LONG objectId) noexcept {
  try {
    // Pull replies are handled before the emptiness check, so even an empty reply ends the pull.
    if (commandText.starts_with(kPullCommand)) {
      HandlePull(reply);
      return;
    }
    if (reply.empty() || commandText.empty())
      return;
    // For a command that expects "ok", any other reply stops here: "is not guard zone" and
    // refusals post events, while "Pong" and replies ending in "send" post nothing.
    if (expectOk && reply != kReplyOk) {
      if (reply == kReplyNotGuardZone)
        PostEvent(objectId, event::kGuardCommandNotGuardZone, NowAsAutomationDate());
      else if (reply != kReplyPong && !reply.ends_with(kReplySentSuffix))
        PostEvent(objectId, event::kCommandRefused, NowAsAutomationDate());
      return;
    }
    // Reached with "ok" replies and with every reply to commands that do not expect "ok".
    HandleAcceptedReply(reply, commandText, objectId);
  } catch (...) {
    LogReportFailure("HandleReply");
  }
}

void TRubezhR3Int::HandleAcceptedReply(std::string_view reply, std::string_view commandText,
                                       LONG objectId) {
  // Checked before the command text, so this reply posts kNotGuardZone whatever the command was.
  if (reply == kReplyNotGuardZone) {
    PostEvent(objectId, event::kNotGuardZone, NowAsAutomationDate());
  } else if (commandText == "States") {
    ApplySnapshot(reply, false);
  } else if (commandText == "ZoneStates") {
    ApplySnapshot(reply, true);
  } else if (commandText == "DeviceRegistry") {
    // The new table replaces the old one whole; readers that hold the old table keep it.
    PublishStateDefinitions(std::make_shared<const StateDefinitionTable>(ParseDeviceRegistry(
        reply, LoggedCopy("Meta.xml"), [](const std::string& text) { logging::LogText(text); })));
  } else if (commandText == "LastEventID") {
    const std::optional<std::int32_t> newest = text::ParseDecimal(reply);
    if (!newest)
      throw NumberFormatError("'" + std::string(reply) + "' is not an event number");
    // A newest number not above the stored one leaves nothing to pull: with 120 stored, 118 or 120
    // pulls nothing, while 121 pulls if eventPulls_ wants a pull.
    if (*newest <= lastMesId_) {
      eventPulls_.NothingNewer();
    } else if (eventPulls_.Want()) {
      QueuePull();
    }
  }
}

void TRubezhR3Int::ApplySnapshot(std::string_view reply, bool zones) {
  // Snapshots that arrive while inactive are dropped; RegistryDone requests new ones when the
  // instance turns active.
  if (!active_)
    return;
  // One consistent registry, one set of definitions and one tree for the whole snapshot.
  const std::shared_ptr<const EquipmentRegistry> registry = Registry();
  const std::shared_ptr<const StateDefinitionTable> definitions = StateDefinitions();
  const std::unique_ptr<StateBatch> batch = BeginStates();
  WriteInBatch(*batch, [&](StateBatch& writer) {
    if (zones) {
      ApplyZoneStatesSnapshot(reply, *registry, *definitions, writer,
                              LoggedCopy("UpdateZoneStates.xml"));
    } else {
      ApplyStatesSnapshot(reply, *registry, *definitions, writer, LoggedCopy("UpdateStates.xml"));
    }
  });
}

void TRubezhR3Int::HandlePull(std::string_view reply) {
  bool stored = false;
  try {
    // Only a reply that starts like XML is parsed; any other reply ends the pull as not stored.
    stored = reply.starts_with('<') && HandlePulledEvents(reply);
  } catch (...) {
    LogReportFailure("HandleReply");
  }
  // Whatever became of it, the pull has ended: the next one may go.
  if (eventPulls_.PullEnded(stored))
    QueuePull();
}

bool TRubezhR3Int::HandlePulledEvents(std::string_view reply) {
  pugi::xml_document document;
  LoadReplyDocument(document, reply);
  // Kept whatever "logging" says.
  SaveDocumentFile(document, LogsFolder() / "UnBufferize.xml");
  // The result is what HandlePull reports to PullEnded as stored.
  return ParseEvents(*this, document.document_element());
}

// ---- Notifications ----------------------------------------------------------------------------

std::optional<std::string> TRubezhR3Int::HandleNotification(
    std::string_view body, const logging::LocalDateTime& received) {
  // Held until the notification has been applied: the device class's Clear waits for it.
  const std::optional<ClassWork> work = ClassWork::Begin(DeviceClass.Get());
  if (!work)
    return "the driver is shutting down";
  // The dump's name is made only for a dump that is written.
  const std::optional<std::filesystem::path> dumpFile =
      loggingEnabled_ ? LoggedCopy(NotificationDumpName(received)) : std::nullopt;
  return ProcessNotification(*this, body, dumpFile);
}

void TRubezhR3Int::OnServerCannotListen() {
  PostEvent(0, event::kServerCannotListen, NowAsAutomationDate());
}

std::optional<std::filesystem::path> TRubezhR3Int::LoggedCopy(std::string_view fileName) const {
  // Copies are written only with logging on; callers take nullopt as no copy.
  if (!loggingEnabled_)
    return std::nullopt;
  return LogsFolder() / fileName;
}

}  // namespace pyravex
