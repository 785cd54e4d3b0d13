#include "host/run/HostRun.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <variant>
#include <vector>

#include "common/com/MainThread.h"
#include "common/com/Runtime.h"
#include "common/host/HostNodes.h"
#include "common/posix/StopSignals.h"
#include "common/threads/MainLoop.h"
#include "host/core/HostCore.h"
#include "host/provision/ConnectionSettings.h"
#include "host/run/ControlProtocol.h"
#include "host/run/ControlSocket.h"
#include "host/run/DriverCatalog.h"
#include "host/run/DriverUpdates.h"
#include "host/run/LiveView.h"
#include "host/run/LoadedDriver.h"
#include "host/storage/HostDatabase.h"

namespace host::run {

namespace {

// What a driver posts on its driver node when its notification server cannot listen.
constexpr LONG kCannotListenEvent = 3;

// The driver node ids on which event 3 was posted. Locking: `mutex_` guards `nodes_`.
class CannotListenWatch {
 public:
  // True for event 3.
  bool Observe(const core::HostChange& change) {
    const auto* event = std::get_if<storage::JournalEntry>(&change);
    if (!event || event->code != kCannotListenEvent)
      return false;
    std::lock_guard lock(mutex_);
    nodes_.insert(event->objectId);
    return true;
  }
  bool Contains(LONG nodeId) {
    std::lock_guard lock(mutex_);
    return nodes_.contains(nodeId);
  }

 private:
  std::mutex mutex_;
  std::set<LONG> nodes_;
};

std::string DescribeUpdates(const DriverDescription& driver,
                            const std::vector<AppliedUpdate>& updates) {
  std::string text = "driver " + std::to_string(driver.number) + ": database updates ";
  if (updates.empty())
    return text + "up to date";
  for (std::size_t i = 0; i < updates.size(); ++i) {
    text += (i ? ", " : "") + updates[i].version;
    text += updates[i].scriptBytes == 0
                ? " (no script)"
                : " (script of " + std::to_string(updates[i].scriptBytes) + " bytes applied)";
  }
  return text;
}

std::string StopReason(int signal) {
  if (signal == 0)
    return "the run time is up";
  return std::string(signal == SIGINT ? "interrupted" : "terminated") + " (" +
         std::string(posix::StopSignals::Name(signal)) + ")";
}

// One run of the host: everything RunHost sets up, in the order it is torn down.
class HostSession {
 public:
  HostSession(const RunOptions& options, std::ostream& out, std::ostream& err)
      : options_(options),
        control_(options.database),
        view_(out, err, [this](LONG id) { return NodeName(id); }) {}

  ~HostSession() { Shutdown(); }

  void Start() {
    loop_.Install();
    std::vector<DriverDescription> drivers = DriversUpToDate();
    core::HostCoreOptions coreOptions;
    coreOptions.database = options_.database;
    coreOptions.station = options_.station;
    coreOptions.diagnostics = [this](const std::string& why) { view_.Warn(why); };
    core_ = core::HostCore::Open(coreOptions);
    tree_ = DeviceTreeOf(*core_.Get());
    subscription_ = core_->Subscribe([this](const core::HostChange& change) {
      view_.Show(change);
      if (cannotListen_.Observe(change) && running_) {
        view_.Warn(
            "a driver's notification server cannot listen any more: its notifications "
            "are not received");
      }
    });
    view_.Note("host on " + options_.database.string() + ", station " +
               std::to_string(options_.station));
    for (const auto& driver : drivers) {
      loaded_.push_back(
          std::make_unique<LoadedDriver>(driver, *core_.Get(), options_.station,
                                         [this](const std::string& text) { view_.Note(text); }));
    }
    CheckNotificationPorts();
    running_ = true;
    control_.Serve([this](std::string_view request) { return Answer(request); });
  }

  // Serves the main loop until a stop signal or the end of the run time.
  void RunUntilStopped() {
    std::ostringstream running;
    running << "running";
    if (options_.seconds)
      running << " for " << *options_.seconds << " s";
    running << "; Ctrl-C stops" << (options_.seconds ? " earlier" : "");
    view_.Note(running.str());
    std::thread waiter([this] {
      const int signal = signals_.Wait(options_.seconds);
      view_.Note("stopping: " + StopReason(signal));
      // Commands under way are answered first; the main loop still serves them.
      control_.Stop();
      loop_.Quit();
    });
    loop_.Run();
    waiter.join();
  }

  // After Shutdown: whether every module could be unloaded.
  bool EveryModuleUnloaded() const { return everyModuleUnloaded_; }

  // Stops the drivers and the core, unloads what it can, and prints what is left. Idempotent.
  void Shutdown() {
    if (shutDown_)
      return;
    shutDown_ = true;
    control_.Stop();
    for (auto& driver : loaded_)
      driver->Stop();
    if (core_) {
      core_->WaitForHostThread(std::chrono::seconds(10));
      core_->Shutdown();
    }
    loaded_.clear();
    CoFreeUnusedLibraries();
    const std::vector<std::string> stillLoaded = com::LoadedModules();
    for (const auto& module : stillLoaded)
      view_.Warn("module " + module + " stays loaded: objects of it are still in use");
    if (stillLoaded.empty())
      view_.Note("every plug-in module unloaded");
    everyModuleUnloaded_ = stillLoaded.empty();
    // Everything the plug-ins posted up to here reaches the view before it closes.
    subscription_.Unsubscribe();
    if (core_)
      view_.Note("stopped");
    view_.Finish();
    tree_.Reset();
    core_.Reset();
  }

 private:
  // The drivers found through the category, each with its database updates applied. A driver
  // whose class cannot be asked or whose updates fail is left out with a warning.
  std::vector<DriverDescription> DriversUpToDate() {
    DriverCatalog catalog = FindDrivers();
    for (const auto& failure : catalog.failures)
      view_.Warn(failure);
    const auto database = storage::HostDatabase::Open(options_.database);
    std::vector<DriverDescription> ready;
    for (auto& driver : catalog.drivers) {
      try {
        const auto updates = ApplyDriverUpdates(*database, *driver.info.Get(), driver.number);
        view_.Note(DescribeUpdates(driver, updates));
        ready.push_back(std::move(driver));
      } catch (const std::exception& error) {
        view_.Warn(std::string(error.what()) + "; the driver is not run");
      }
    }
    if (ready.empty()) {
      throw std::runtime_error(
          "no driver to run: none is registered in the drivers' category (register one with "
          "\"velantis-host register MODULE\"; the registration store is $VELANTIS_REGISTRY)");
    }
    return ready;
  }

  // A driver whose notification server could not listen at start-up shares its port with another
  // host or program: this host must not run like that.
  void CheckNotificationPorts() {
    // The start-up's events (posted on this thread) are observed once stored; a driver thread
    // that has just posted an event of the peer's journal keeps it for its LastMesID.
    core_->CommitLiveWrites(storage::LiveWriter::Held::OfThisThread);
    for (const auto& driver : loaded_) {
      for (const LONG driverId : driver->InstanceDriverNodes()) {
        if (!cannotListen_.Contains(driverId))
          continue;
        std::string port;
        if (const auto node = FindNode(*tree_.Get(), driverId)) {
          if (const auto settings = FindSettingsNode(*node.Get())) {
            port =
                " " + std::to_string(provision::ReadConnectionSettings(*settings.Get()).portServer);
          }
        }
        throw std::runtime_error(
            "driver node " + std::to_string(driverId) +
            ": the driver cannot listen for notifications on its port" + port +
            " (\"portserver\"): another host or program uses it, and hosts may not share one "
            "notification port");
      }
    }
  }

  // On the view's thread; the view shows the line without the name when this throws.
  std::string NodeName(LONG nodeId) {
    const auto node = tree_ ? FindNode(*tree_.Get(), nodeId) : nullptr;
    return node ? host::NodeName(*node.Get()) : std::string();
  }

  // On the control server's thread: requests run on the main thread, where the platform's
  // operator commands come from.
  std::string Answer(std::string_view request) {
    const auto decoded = DecodeRequest(request);
    if (!decoded)
      return EncodeReply({false, false, "malformed request"});
    if (const auto* command = std::get_if<OperatorCommand>(&*decoded)) {
      CommandReply reply;
      OnMainThread([&] { reply = Execute(*command); },
                   [&](const std::string& why) {
                     reply = {false, false, why};
                   });
      return EncodeReply(reply);
    }
    const auto& stored = std::get<StoredConfiguration>(*decoded);
    CommandReply reply;
    OnMainThread([&] { reply = TakeStoredConfiguration(stored); },
                 [&](const std::string& why) {
                   reply = {false, false, why};
                 });
    return EncodeReply(reply);
  }

  // Runs `job` on the main thread, or tells `refuse` why it cannot.
  void OnMainThread(const std::function<void()>& job,
                    const std::function<void(const std::string&)>& refuse) {
    try {
      if (!com::RunOnMainThread(job))
        refuse("the host has no main loop");
    } catch (const std::exception& error) {
      refuse(std::string("the host is stopping: ") + error.what());
    }
  }

  // The configuration window or the command line's import stored the tree from a process of its
  // own, as the platform's configuration tool does while the server runs: the drivers take it as
  // after this core's own method 11.
  CommandReply TakeStoredConfiguration(const StoredConfiguration& stored) {
    try {
      core_->TakeStoredConfiguration(stored.driverType, stored.argument);
      return {true, true, {}};
    } catch (const std::exception& error) {
      view_.Warn(std::string("cannot take the stored configuration: ") + error.what());
      return {false, false, error.what()};
    }
  }

  CommandReply Execute(const OperatorCommand& command) {
    try {
      const auto node = FindNode(*tree_.Get(), command.objectId);
      if (!node)
        return {false, false, "object " + std::to_string(command.objectId) + " does not exist"};
      const LONG driverType = NodeDriverType(*node.Get());
      const auto driver = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& one) {
        return one->Number() == driverType;
      });
      if (driver == loaded_.end()) {
        return {false, false,
                "object " + std::to_string(command.objectId) + " belongs to no driver running " +
                    "here (driver type " + std::to_string(driverType) + ")"};
      }
      view_.Note("command " + std::to_string(command.code) + " for object " +
                 std::to_string(command.objectId) + (command.relay ? " through the relay" : ""));
      return (*driver)->Execute(command, NodeDriverId(*node.Get()), NodeStation(*node.Get()));
    } catch (const std::exception& error) {
      return {false, false, error.what()};
    }
  }

  const RunOptions options_;
  posix::StopSignals signals_;  // first: before any thread starts
  ControlServer control_;
  com::ScopedCoInitialize com_{COINIT_APARTMENTTHREADED};
  threads::MainLoop loop_;
  LiveView view_;
  com::ComPtr<core::HostCore> core_;
  com::ComPtr<IBDeviceTree> tree_;
  CannotListenWatch cannotListen_;
  std::atomic<bool> running_{false};  // started up; read on plug-in threads
  core::ChangeFeed::Subscription subscription_;
  std::vector<std::unique_ptr<LoadedDriver>> loaded_;
  bool shutDown_ = false;
  bool everyModuleUnloaded_ = false;
};

}  // namespace

bool RunHost(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // A live view piped into a program that ends, or a peer that hangs up, must not kill the host
  // before it has stopped its drivers: such writes fail instead.
  std::signal(SIGPIPE, SIG_IGN);
  // A clear error for a missing or foreign file before anything else is touched.
  storage::HostDatabase::Open(options.database);
  HostSession session(options, out, err);
  session.Start();
  session.RunUntilStopped();
  session.Shutdown();
  return session.EveryModuleUnloaded();
}

}  // namespace host::run
