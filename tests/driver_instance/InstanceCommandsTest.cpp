/*
 * Tests how a driver instance turns host commands into queued work: ExecuteCommand codes, command
 * strings received from the network, and code 0, which opens the configuration window under a
 * write lock on the driver's devices. Commands builds on InstanceTest: it requires a successful
 * create, refreshes the registry and empties the command queue before each test.
 * ConfigurationWindow registers a fake IPyratune class with COM, which records each Show in a
 * shared ConfiguratorScript, and it collects notices through a handler. ForwardingCore and its two
 * uses wrap the test's core so that its lock services fail on release or are absent altogether.
 */
#include <gtest/gtest.h>

#include "common/host/PluginInterfaces.h"
#include "common/notice/Notice.h"
#include "driver/core/ConfigurationCommand.h"
#include "driver/core/ConfigurationWindow.h"
#include "tests/driver_instance/InstanceFixture.h"

namespace pyravex::instance_testing {
namespace {

class Commands : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    ASSERT_EQ(createResult_, S_OK);
    RefreshRegistry();
    // Emptying the queue here means it holds only what the test itself causes.
    instance_->CommandQueue().Clear();
  }
};

TEST_F(Commands, ExecuteCommandQueuesOrRelays) {
  struct Case {
    const char* Description;
    LONG ObjectId;
    LONG Flag;
    LONG Code;
    const char* Origin;
    std::vector<TCommand> Queued;  // after the host has delivered what was relayed
  };
  const LONG zone7 = Id(zone7_);
  const LONG device = Id(device1_);
  const LONG unknown = 987654;
  // Cases with an empty origin go through a relay, so the queue is read only after WaitForHost
  // lets the host deliver it. "net" marks a command that came from the network; it is queued
  // directly, without checking that the object exists. Codes 4 and 5 carry the zone's address 7 in
  // the command text and set the third field, which the other codes leave false.
  const Case cases[] = {
      {"1 relays; the receiving instance asks for the states",
       device,
       0,
       1,
       "",
       {{"States", device, false}, {"ZoneStates", device, false}}},
      {"2 relays for an existing node; the receiver queues the reset",
       device,
       0,
       2,
       "",
       {{"ResetFire", device, false}}},
      {"2 from the network queues without looking the node up",
       unknown,
       0,
       2,
       "net",
       {{"ResetFire", unknown, false}}},
      {"2 for an unknown node relays nothing", unknown, 0, 2, "", {}},
      {"3 relays for an existing node", device, 0, 3, "", {{"ResetAlarm", device, false}}},
      {"3 from the network", unknown, 0, 3, "net", {{"ResetAlarm", unknown, false}}},
      {"origin is compared whole and case-sensitively", unknown, 0, 3, "Net", {}},
      {"4 arms the zone by its address", zone7, 0, 4, "", {{"Zone:Guard:Set:7", zone7, true}}},
      {"5 disarms it", zone7, 0, 5, "", {{"Zone:Guard:Unset:7", zone7, true}}},
      {"4 for an unknown node", unknown, 0, 4, "", {}},
      {"10 for an existing node", device, 0, 10, "", {{"DeviceRegistry", device, false}}},
      {"10 for an unknown node", unknown, 0, 10, "", {}},
      {"11 without a stored event number", device, 0, 11, "", {}},
      {"12 asks for the newest event number", device, 0, 12, "", {{"LastEventID", device, false}}},
      {"99 asks for both snapshots",
       unknown,
       0,
       99,
       "",
       {{"States", unknown, false}, {"ZoneStates", unknown, false}}},
      {"0 with a flag opens nothing", device, 1, 0, "", {}},
      {"an unknown code", device, 0, 42, "", {}},
  };
  for (const Case& c : cases) {
    instance_->CommandQueue().Clear();
    // Each of these cases answers VARIANT_FALSE; only code 0 without a flag answers the
    // configurator's result.
    EXPECT_EQ(Execute(c.ObjectId, c.Flag, c.Code, c.Origin), VARIANT_FALSE) << c.Description;
    WaitForHost();
    EXPECT_EQ(Queue(), c.Queued) << c.Description;
  }
  // None of the codes posts an event.
  EXPECT_TRUE(Events().empty());
}

TEST_F(Commands, ElevenAsksForTheNewestEventNumberWhenOneIsStored) {
  // Once an event number is stored, code 11 queues the LastEventID request. That request carries
  // object 0, not the device's id.
  instance_->SetLastMesID(5);
  EXPECT_EQ(Execute(Id(device1_), 0, 11, ""), VARIANT_FALSE);
  EXPECT_EQ(Queue(), (std::vector<TCommand>{{"LastEventID", 0, false}}));
}

TEST_F(Commands, ReceiveNetStringRunsTheCommandFromTheNetwork) {
  struct Case {
    const char* Description;
    const char* Text;
    LONG Channel;
    HRESULT Result;
    std::vector<TCommand> Queued;
  };
  // The text is one digit for the code followed by a signed object id, as "2-7" shows. It is read
  // only on channel 3; any other channel returns S_OK with nothing queued, whatever the text
  // holds. On channel 3, a missing id, a non-digit first character or a non-numeric remainder
  // gives E_FAIL.
  const Case cases[] = {
      {"1 asks for the states",
       "1123",
       3,
       S_OK,
       {{"States", 123, false}, {"ZoneStates", 123, false}}},
      {"3 resets alarms", "3123", 3, S_OK, {{"ResetAlarm", 123, false}}},
      {"2 resets fire", "2-7", 3, S_OK, {{"ResetFire", -7, false}}},
      {"another channel is ignored", "3123", 4, S_OK, {}},
      {"another channel is ignored whatever the text", "garbage", 0, S_OK, {}},
      {"no object id", "3", 3, E_FAIL, {}},
      {"not a digit first", "x123", 3, E_FAIL, {}},
      {"not a number after the digit", "31a", 3, E_FAIL, {}},
      {"empty text", "", 3, E_FAIL, {}},
  };
  for (const Case& c : cases) {
    instance_->CommandQueue().Clear();
    EXPECT_EQ(instance_->ReceiveNetString(com::Bstr(c.Text).Get(), c.Channel), c.Result)
        << c.Description;
    // The queue is read at once, without waiting for the host.
    EXPECT_EQ(Queue(), c.Queued) << c.Description;
  }
}

// The configurator: what the test wants its Show to do, and what it saw.
struct ConfiguratorScript {
  // ShowResult and Saved are what Show hands back. The remaining fields record the calls, with
  // LockHeldDuringShow found by trying to take the same lock from inside Show.
  HRESULT ShowResult = S_OK;
  VARIANT_BOOL Saved = VARIANT_TRUE;
  int Shows = 0;
  LONG DriverType = 0;
  bool SameCore = false;
  bool LockHeldDuringShow = false;
};

// Probes the configuration lock by requesting it. A grant means nobody held the lock, and it is
// released again at once so the probe leaves the lock state as it found it. Each host call that
// fails goes through CheckHost.
bool LockIsFree(IBCore& core) {
  com::ComPtr<IBLockManager> manager;
  host::CheckHost(com::ComPtr<IBCore>(&core).As<IBLockProvider>()->GetLockManager(
                      manager.ReleaseAndGetAddressOf()),
                  "GetLockManager");
  LONG lockId = 0;
  com::Bstr message;
  VARIANT_BOOL granted = VARIANT_FALSE;
  host::CheckHost(manager->RequestLock(com::Bstr(ConfigurationLockRequest()).Get(), &lockId,
                                       message.Out(), &granted),
                  "RequestLock");
  if (granted != VARIANT_FALSE)
    host::CheckHost(manager->ReleaseLock(lockId), "ReleaseLock");
  return granted != VARIANT_FALSE;
}

class FakeConfigurator : public com::ComObject<IPyratune> {
 public:
  FakeConfigurator(ConfiguratorScript& script, IBCore& expectedCore)
      : script_(script), expectedCore_(expectedCore) {}

  HRESULT STDMETHODCALLTYPE Show(IUnknown* core, LONG driverType, VARIANT_BOOL* result) override {
    ++script_.Shows;
    script_.DriverType = driverType;
    // The core handed to Show is compared with the test's core by IBCore pointer.
    script_.SameCore = com::ComPtr<IUnknown>(core).As<IBCore>().Get() == &expectedCore_;
    script_.LockHeldDuringShow = !LockIsFree(expectedCore_);
    *result = script_.Saved;
    return script_.ShowResult;
  }

 private:
  ConfiguratorScript& script_;
  IBCore& expectedCore_;
};

class ConfigurationWindow : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    // Notices go to notices_ so that tests can count and inspect them. TearDown puts back an empty
    // handler.
    notice::SetNoticeHandler([this](const notice::Notice& shown) { notices_.push_back(shown); });
  }
  void TearDown() override {
    notice::SetNoticeHandler({});
    // The class object is revoked only if it was registered, so tests that never call
    // RegisterConfigurator skip this step.
    if (configuratorCookie_)
      CoRevokeClassObject(configuratorCookie_);
    Commands::TearDown();
  }

  void RegisterConfigurator() {
    // Each creation builds a new FakeConfigurator that shares script_ and the test's core, so
    // counts add up across shows.
    const auto factory = com::MakeCom<com::ClassFactory>([this]() -> IUnknown* {
      return (new FakeConfigurator(script_, *core_.Get()))->Identity();
    });
    // REGCLS_MULTIPLEUSE lets the one factory serve every Show in a test, and CLSCTX_INPROC_SERVER
    // keeps creation inside the test process.
    host::CheckHost(
        CoRegisterClassObject(CLSID_PyratuneClass, factory->Identity(), CLSCTX_INPROC_SERVER,
                              REGCLS_MULTIPLEUSE, &configuratorCookie_),
        "CoRegisterClassObject");
  }

  ConfiguratorScript script_;
  DWORD configuratorCookie_ = 0;
  std::vector<notice::Notice> notices_;
};

TEST(ConfigurationLockRequestTest, IsAWriteLockOnTheDriverTypesDevices) {
  // The request names the driver number 268 that the driver information class reports.
  EXPECT_EQ(ConfigurationLockRequest(), R"(<devices id="268" lockType="Write" />)");
}

TEST_F(ConfigurationWindow, ShowsTheConfiguratorUnderTheLockAndAnswersItsResult) {
  RegisterConfigurator();
  struct Case {
    const char* Description;
    VARIANT_BOOL Saved;
  };
  // Two runs check that code 0 returns the window's saved flag each time. The second run could
  // only take the lock if the first run had released it.
  for (const Case& c :
       {Case{"saved", VARIANT_TRUE}, Case{"closed without saving", VARIANT_FALSE}}) {
    script_.Saved = c.Saved;
    EXPECT_EQ(Execute(0, 0, 0, ""), c.Saved) << c.Description;
  }
  EXPECT_EQ(script_.Shows, 2);
  EXPECT_EQ(script_.DriverType, 268);
  EXPECT_TRUE(script_.SameCore);
  EXPECT_TRUE(script_.LockHeldDuringShow);
  EXPECT_TRUE(LockIsFree(*core_.Get())) << "released afterwards";
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(ConfigurationWindow, AFailingWindowPostsEvent21ForObjectZeroAndReleasesTheLock) {
  RegisterConfigurator();
  script_.ShowResult = E_FAIL;
  // A failing Show counts as not saved and posts event 21 on object 0, and the lock is still
  // released.
  EXPECT_EQ(Execute(0, 0, 0, ""), VARIANT_FALSE);
  EXPECT_EQ(script_.Shows, 1);
  EXPECT_TRUE(LockIsFree(*core_.Get()));
  EXPECT_EQ(EventCodes(), (std::vector<std::pair<LONG, LONG>>{{0, 21}}));
}

TEST_F(ConfigurationWindow, WithoutAConfiguratorEvent21IsPosted) {
  // With no class registered, creating the configurator fails. The failure is logged under the
  // ExecuteCommand name and ends the same way as a failing Show.
  EXPECT_EQ(Execute(0, 0, 0, ""), VARIANT_FALSE);
  EXPECT_EQ(EventCodes(), (std::vector<std::pair<LONG, LONG>>{{0, 21}}));
  EXPECT_TRUE(LockIsFree(*core_.Get()));
  EXPECT_NE(DiagnosticLog().find("TRubezhR3Int.ExecuteCommand: Exception"), std::string::npos);
}

TEST_F(ConfigurationWindow, ARefusedLockShowsTheLockManagersMessage) {
  RegisterConfigurator();
  com::ComPtr<IBLockManager> manager;
  host::CheckHost(core_->GetLockManager(manager.ReleaseAndGetAddressOf()), "GetLockManager");
  LONG heldId = 0;
  com::Bstr heldMessage;
  VARIANT_BOOL granted = VARIANT_FALSE;
  // The test takes the lock itself first, so the command's own request is refused and the window
  // never opens.
  host::CheckHost(manager->RequestLock(com::Bstr(ConfigurationLockRequest()).Get(), &heldId,
                                       heldMessage.Out(), &granted),
                  "RequestLock");
  ASSERT_NE(granted, VARIANT_FALSE);

  EXPECT_EQ(Execute(0, 0, 0, ""), VARIANT_FALSE);
  EXPECT_EQ(script_.Shows, 0);
  EXPECT_TRUE(Events().empty());
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].Caption, "Ошибка!");
  EXPECT_EQ(notices_[0].Icon, notice::NoticeIcon::Warning);
  EXPECT_FALSE(notices_[0].Text.empty());
  // The warning's text must name the driver number 268.
  EXPECT_NE(notices_[0].Text.find("268"), std::string::npos) << notices_[0].Text;
  // The lock is released at the end so that it does not carry over into later tests.
  host::CheckHost(manager->ReleaseLock(heldId), "ReleaseLock");
}

// A core that forwards the core's services and answers `Extra` interfaces of its own only.
template <class... Extra>
class ForwardingCore : public com::ComObject<IBCore, Extra...> {
 public:
  // Each core service is passed on to the wrapped core, while the lock services are left out.
  // Whether locking exists therefore depends on the Extra interfaces a subclass adds.
  explicit ForwardingCore(com::ComPtr<IBCore> core) : core_(std::move(core)) {}
  HRESULT STDMETHODCALLTYPE GetDatabaseState(IBDatabaseState** state) override {
    return core_->GetDatabaseState(state);
  }
  HRESULT STDMETHODCALLTYPE GetDeviceTree(IBDeviceTree** tree) override {
    return core_->GetDeviceTree(tree);
  }
  HRESULT STDMETHODCALLTYPE GetAppEnviron(IBAppEnviron** environ) override {
    return core_->GetAppEnviron(environ);
  }
  HRESULT STDMETHODCALLTYPE GetEventService(IBEventService** events) override {
    return core_->GetEventService(events);
  }
  HRESULT STDMETHODCALLTYPE GetNetService(IBNetService** network) override {
    return core_->GetNetService(network);
  }
  HRESULT STDMETHODCALLTYPE GetObjectRegistry(IBObjectRegistry** registry) override {
    return core_->GetObjectRegistry(registry);
  }

 protected:
  com::ComPtr<IBCore> core_;
};

// A core that offers no locks.
using CoreWithoutLocks = ForwardingCore<>;

// A core whose lock manager grants the core's locks but fails every release (after letting the
// lock go, so that the test's core stays clean).
class CoreWithFailingUnlock : public ForwardingCore<IBLockProvider, IBLockManager> {
 public:
  using ForwardingCore::ForwardingCore;
  // The core serves as its own lock manager, and AddRef balances the reference the caller will
  // release.
  HRESULT STDMETHODCALLTYPE GetLockManager(IBLockManager** manager) override {
    AddRef();
    *manager = this;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestLock(BSTR request, LONG* lockId, BSTR* message,
                                        VARIANT_BOOL* granted) override {
    return CoreManager()->RequestLock(request, lockId, message, granted);
  }
  // The real release runs first so that the test's core ends up unlocked. E_FAIL is then returned
  // whatever that release answered.
  HRESULT STDMETHODCALLTYPE ReleaseLock(LONG lockId) override {
    CoreManager()->ReleaseLock(lockId);
    return E_FAIL;
  }

 private:
  com::ComPtr<IBLockManager> CoreManager() {
    com::ComPtr<IBLockManager> manager;
    core_.As<IBLockProvider>()->GetLockManager(manager.ReleaseAndGetAddressOf());
    return manager;
  }
};

TEST_F(ConfigurationWindow, AFailedUnlockAfterTheWindowPostsEvent21AndKeepsTheWindowsResult) {
  RegisterConfigurator();
  const auto core = com::MakeCom<CoreWithFailingUnlock>(core_);
  for (const VARIANT_BOOL saved : {VARIANT_TRUE, VARIANT_FALSE}) {
    ClearEvents();
    script_.Saved = saved;
    // RunConfigurationCommand gives true for a saved window. The failed release still posts event
    // 21, but it leaves that result unchanged, and the log names the failing call.
    EXPECT_EQ(RunConfigurationCommand(*core.Get(), "TRubezhR3Int.ExecuteCommand"),
              saved != VARIANT_FALSE);
    EXPECT_TRUE(script_.LockHeldDuringShow);
    EXPECT_EQ(EventCodes(), (std::vector<std::pair<LONG, LONG>>{{0, 21}})) << "saved " << saved;
  }
  EXPECT_NE(DiagnosticLog().find("IBLockManager.ReleaseLock"), std::string::npos);
}

TEST_F(ConfigurationWindow, ACoreWithoutLocksShowsTheWindowWithoutOne) {
  RegisterConfigurator();
  const auto bare = com::MakeCom<CoreWithoutLocks>(core_);
  script_.Saved = VARIANT_TRUE;
  // The wrapped core lacks IBLockProvider, yet the window still opens, and Show finds no lock held
  // on the test's core.
  EXPECT_TRUE(OpenConfigurationWindow(*bare.Get()).Shown);
  EXPECT_EQ(script_.Shows, 1);
  EXPECT_FALSE(script_.LockHeldDuringShow);
}

}  // namespace
}  // namespace pyravex::instance_testing
