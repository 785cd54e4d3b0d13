// The host services reached through the core: events, observers, locks, object registry, network,
// and the small ones.

#include <chrono>

#include "host/base/OleDate.h"
#include "host/storage/EventJournal.h"
#include "tests/host/HostFixture.h"
#include "tests/host/TestDrivers.h"

namespace {

using namespace std::chrono_literals;

// Helpers for reaching a core's services. Those that take a core also work on extra cores that a
// test opens with its own options.
class ServicesTest : public HostFixture {
 protected:
  com::ComPtr<IBEventService> Events() const {
    com::ComPtr<IBEventService> events;
    EXPECT_OK(core_->GetEventService(events.ReleaseAndGetAddressOf()));
    return events;
  }
  // Without a time, the event keeps whatever the service gives it. The journal test expects that
  // to equal the posting time.
  void Post(LONG objectId, LONG code, std::optional<DATE> time = std::nullopt) const {
    com::ComPtr<IBEvent> event;
    ASSERT_OK(Events()->CreateEvent(objectId, code, event.ReleaseAndGetAddressOf()));
    if (time) {
      ASSERT_OK(event->SetTime(*time));
    }
    ASSERT_OK(Events()->PostEvent(event.Get()));
  }
  // What the file's journal holds once the core has committed what it held back.
  std::vector<host::storage::JournalEntry> Journal() const {
    // The commit must come before the reader opens the file. ReadAfter(0) then returns every entry
    // in the journal.
    core_->CommitLiveWrites();
    return host::storage::EventJournal(host::storage::HostDatabase::Open(DatabaseFile()))
        .ReadAfter(0);
  }
  static com::ComPtr<IBLockManager> LocksOf(const com::ComPtr<host::core::HostCore>& core) {
    // The lock manager is reached by querying the core's IBCore for IBLockProvider.
    const auto provider = com::ComPtr<IBCore>(core.Get()).As<IBLockProvider>();
    EXPECT_TRUE(provider);
    com::ComPtr<IBLockManager> locks;
    EXPECT_OK(provider->GetLockManager(locks.ReleaseAndGetAddressOf()));
    return locks;
  }
  com::ComPtr<IBObjectRegistry> Registry(const com::ComPtr<host::core::HostCore>& core) const {
    com::ComPtr<IBObjectRegistry> registry;
    EXPECT_OK(core->GetObjectRegistry(registry.ReleaseAndGetAddressOf()));
    return registry;
  }
  com::ComPtr<IBNetService> Network(const com::ComPtr<host::core::HostCore>& core) const {
    com::ComPtr<IBNetService> network;
    EXPECT_OK(core->GetNetService(network.ReleaseAndGetAddressOf()));
    return network;
  }
};

// An event that some other service made.
class ForeignEvent : public com::ComObject<IBEvent> {
 public:
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  // SetTime accepts any time and ignores it. The object is not one the event service created, and
  // PostEvent checks for that.
  HRESULT STDMETHODCALLTYPE SetTime(DATE) override { return S_OK; }
};

// The four outputs of one RequestLock call, gathered so that a test can check them together.
struct LockAnswer {
  HRESULT result;
  LONG id;
  std::string message;
  bool granted;
};

LockAnswer RequestLock(IBLockManager* locks, const std::string& request) {
  // The answer is zero-initialised, so id and granted stay 0 and false if the call writes nothing.
  LockAnswer answer{};
  com::Bstr message;
  VARIANT_BOOL granted = VARIANT_FALSE;
  answer.result = locks->RequestLock(com::Bstr(request).Get(), &answer.id, message.Out(), &granted);
  answer.message = message.Utf8();
  // Only VARIANT_TRUE counts as granted.
  answer.granted = granted == VARIANT_TRUE;
  return answer;
}

// A write-lock request for the devices of driver type 268, used by several tests below.
const std::string kDevices268 = R"(<devices id="268" lockType="Write" />)";
// The exact refusal message the tests expect while that lock is held.
const std::string kHeld268 = "Устройства драйвера 268 уже заблокированы для записи";

TEST_F(ServicesTest, PostedEventsAreJournalledInOrderWithTheirTimes) {
  const DATE before = host::OleDateNow();
  // The first event is given the time 45000.25; the second gets none and so takes the time it was
  // posted.
  Post(kDriverId, 376, 45000.25);
  Post(0, 21);
  const DATE after = host::OleDateNow();

  const auto journal = Journal();
  ASSERT_EQ(2u, journal.size());
  // Journal ids grow in posting order.
  EXPECT_LT(journal[0].id, journal[1].id);
  EXPECT_EQ(kDriverId, journal[0].objectId);
  EXPECT_EQ(376, journal[0].code);
  EXPECT_DOUBLE_EQ(45000.25, journal[0].eventTime);
  // postedTime must lie between the two clock reads taken around the posts.
  EXPECT_GE(journal[0].postedTime, before);
  EXPECT_LE(journal[0].postedTime, after);
  EXPECT_EQ(21, journal[1].code);
  EXPECT_DOUBLE_EQ(journal[1].postedTime, journal[1].eventTime) << "no time set: now";
}

TEST_F(ServicesTest, OnlyEventsOfTheServiceCanBePosted) {
  EXPECT_EQ(E_POINTER, Events()->PostEvent(nullptr));
  const auto foreign = com::MakeCom<ForeignEvent>();
  // An IBEvent made outside the service is refused with E_INVALIDARG even though it implements the
  // interface, and nothing is journalled.
  EXPECT_EQ(E_INVALIDARG, Events()->PostEvent(foreign.Get()));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(ServicesTest, ObserversSeeEventsStatesAndConfigurationNoticesUntilTheyLeave) {
  std::vector<host::core::HostChange> seen;
  auto subscription =
      core_->Subscribe([&](const host::core::HostChange& change) { seen.push_back(change); });
  ASSERT_OK(Node(kDriverId)->SetState(49));
  ASSERT_OK(Node(kDriverId)->SetState(49));  // unchanged: nothing to report
  Post(kDriverId, 5);
  // Without this commit the event would not be reported yet, and seen would hold only two changes
  // when the asserts run.
  core_->CommitLiveWrites();  // an event is reported once the journal holds it
  ASSERT_OK(tree_->ConfigurationChanged(268, -1));
  subscription.Unsubscribe();
  // This change comes after Unsubscribe and is not seen. Three changes remain: the state, the
  // journal entry and the configuration notice, in that order.
  ASSERT_OK(Node(kDriverId)->SetState(2));

  ASSERT_EQ(3u, seen.size());
  // std::get throws if the variant holds another alternative, so these lines check the kind of
  // each change as well as its values.
  const auto& state = std::get<host::core::StateChanged>(seen[0]);
  EXPECT_EQ(kDriverId, state.nodeId);
  EXPECT_EQ(49, state.state);
  EXPECT_EQ(5, std::get<host::storage::JournalEntry>(seen[1]).code);
  const auto& notice = std::get<host::core::ConfigurationChanged>(seen[2]);
  EXPECT_EQ(268, notice.driverType);
  EXPECT_EQ(-1, notice.argument);
}

TEST_F(ServicesTest, ASecondWriteLockOnTheSameDevicesIsRefusedInRussian) {
  const auto locks = LocksOf(core_);
  const auto first = RequestLock(locks.Get(), kDevices268);
  ASSERT_OK(first.result);
  EXPECT_TRUE(first.granted);
  // A granted lock gets a positive id and an empty message.
  EXPECT_GT(first.id, 0);
  EXPECT_EQ("", first.message);

  const auto again = RequestLock(locks.Get(), kDevices268);
  // A refused request still answers S_OK, with granted false, id 0 and the refusal message.
  ASSERT_OK(again.result);
  EXPECT_FALSE(again.granted);
  EXPECT_EQ(0, again.id);
  EXPECT_EQ(kHeld268, again.message);

  // A lock on another driver type's devices is independent of the one held on type 268.
  EXPECT_TRUE(RequestLock(locks.Get(), R"(<devices id="301" lockType="Write"/>)").granted);

  ASSERT_OK(locks->ReleaseLock(first.id));
  // An id is valid only until it is released, so a second release fails.
  EXPECT_EQ(E_INVALIDARG, locks->ReleaseLock(first.id));
  EXPECT_TRUE(RequestLock(locks.Get(), kDevices268).granted);
}

TEST_F(ServicesTest, LocksHoldAcrossCoresOnOneFileUntilTheHolderShutsDown) {
  const auto other = OpenCore();
  ASSERT_TRUE(RequestLock(LocksOf(core_).Get(), kDevices268).granted);
  // Two cores on one file share their lock state, so the second core is refused the lock the first
  // one holds.
  const auto refused = RequestLock(LocksOf(other).Get(), kDevices268);
  EXPECT_FALSE(refused.granted);
  EXPECT_EQ(kHeld268, refused.message);
  EXPECT_EQ(E_INVALIDARG, LocksOf(other)->ReleaseLock(1)) << "not the other core's lock";

  // Shutting down the holding core frees its locks for the other core.
  core_->Shutdown();
  EXPECT_TRUE(RequestLock(LocksOf(other).Get(), kDevices268).granted);
  other->Shutdown();
}

TEST_F(ServicesTest, LockRequestsTheHostDoesNotUnderstandAreInvalid) {
  const struct {
    const char* description;
    const char* request;
  } cases[] = {
      {"not XML", "devices 268"},
      {"empty", ""},
      {"a read lock", R"(<devices id="268" lockType="Read" />)"},
      {"another resource", R"(<zones id="268" lockType="Write" />)"},
      {"no id", R"(<devices lockType="Write" />)"},
      {"an id that is no number", R"(<devices id="26x" lockType="Write" />)"},
  };
  const auto locks = LocksOf(core_);
  // Each request is refused with E_INVALIDARG. The only request understood here is a write lock on
  // devices with a numeric id.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.description);
    const auto answer = RequestLock(locks.Get(), test.request);
    EXPECT_EQ(E_INVALIDARG, answer.result);
    EXPECT_FALSE(answer.granted);
  }
}

TEST_F(ServicesTest, EndOfARegistrationGrantsEveryObjectOnTheHostThread) {
  const auto registry = Registry(core_);
  const auto instance = com::MakeCom<TestInstance>(registry.Get(), std::vector<LONG>{});
  // The instance is attached to the driver node's id, so registry callbacks for that driver go to
  // it.
  core_->AttachInstance(kDriverId, instance);

  LONG handle = 0;
  ASSERT_OK(registry->Open(64, kDriverId, &handle));
  ASSERT_OK(registry->Begin(handle));
  // Object 11 is added twice, yet RegistryDone reports 3, so duplicate objects are counted once.
  for (const LONG object : {10, 11, 12, 11}) {
    ASSERT_OK(registry->Add(handle, object));
  }
  ASSERT_OK(registry->End(handle));
  // End only schedules the callback; waiting for the host thread makes sure it has run before the
  // log is read.
  ASSERT_TRUE(core_->WaitForHostThread(10s));

  const auto calls = instance->log.Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ((HostCall{"RegistryDone", handle, 3, {}, {}}), calls[0]);
  EXPECT_NE(std::this_thread::get_id(), calls[0].thread) << "called back, not inside End";
}

TEST_F(ServicesTest, TheGrantLimitGrantsFewerObjects) {
  host::core::HostCoreOptions options;
  options.grantLimit = 2;
  const auto limited = OpenCore(options);
  const auto registry = Registry(limited);
  const auto instance = com::MakeCom<TestInstance>(registry.Get(), std::vector<LONG>{});
  limited->AttachInstance(kDriverId, instance);
  LONG handle = 0;
  ASSERT_OK(registry->Open(64, kDriverId, &handle));
  ASSERT_OK(registry->Begin(handle));
  for (const LONG object : {10, 11, 12}) {
    ASSERT_OK(registry->Add(handle, object));
  }
  ASSERT_OK(registry->End(handle));
  ASSERT_TRUE(limited->WaitForHostThread(10s));
  // With grantLimit 2 and three distinct objects added, the callback reports 2.
  EXPECT_EQ((std::vector<HostCall>{{"RegistryDone", handle, 2, {}, {}}}), instance->log.Calls());
  limited->Shutdown();
}

TEST_F(ServicesTest, RefreshHandsTheInstancesANewHandleThenGrantsWhatTheyRegister) {
  const auto registry = Registry(core_);
  const auto instance = com::MakeCom<TestInstance>(registry.Get(), std::vector<LONG>{7, 8});
  core_->AttachInstance(kDriverId, instance);
  LONG first = 0;
  ASSERT_OK(registry->Open(64, kDriverId, &first));

  // Refresh opens a new handle, passes it through SetRegistryHandle and then calls RegistryDone
  // for that handle with a count of 2, all on the host thread.
  ASSERT_OK(registry->Refresh(64));
  ASSERT_TRUE(core_->WaitForHostThread(10s));
  const auto calls = instance->log.Calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("SetRegistryHandle", calls[0].what);
  EXPECT_NE(first, calls[0].first);
  EXPECT_EQ((HostCall{"RegistryDone", calls[0].first, 2, {}, {}}), calls[1]);
  EXPECT_NE(std::this_thread::get_id(), calls[0].thread);
  ASSERT_OK(registry->Close(first)) << "the earlier handle stays open until closed";
}

TEST_F(ServicesTest, RegistryCallsOutOfOrderAreRefused) {
  const auto registry = Registry(core_);
  LONG handle = 0;
  ASSERT_OK(registry->Open(64, kDriverId, &handle));
  // Add and End before Begin are out of order and answer E_UNEXPECTED.
  EXPECT_EQ(E_UNEXPECTED, registry->Add(handle, 1));
  EXPECT_EQ(E_UNEXPECTED, registry->End(handle));
  ASSERT_OK(registry->Begin(handle));
  ASSERT_OK(registry->End(handle));  // no instance attached: nobody to call back
  ASSERT_OK(registry->Close(handle));
  // After Close the handle is unknown, so Begin and a second Close both answer E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, registry->Begin(handle));
  EXPECT_EQ(E_INVALIDARG, registry->Close(handle));
  EXPECT_EQ(E_POINTER, registry->Open(64, kDriverId, nullptr));
}

TEST_F(ServicesTest, NetworkTextsReachTheDeviceClassesOfTheirDriverTypeOnThisStation) {
  host::core::HostCoreOptions options;
  // The core is opened as station 5, which decides the outcome of the target cases below.
  options.station = 5;
  const auto station = OpenCore(options);
  const auto rubezh = com::MakeCom<TestDeviceClass>();
  const auto otherType = com::MakeCom<TestDeviceClass>();
  station->AttachDeviceClass(268, rubezh);
  station->AttachDeviceClass(301, otherType);
  const auto network = Network(station);

  const struct {
    const char* description;
    LONG target;
    LONG driverType;
    HRESULT result;
  } cases[] = {
      {"target 0 reaches every station", 0, 268, S_OK},
      {"this station's number", 5, 268, S_OK},
      {"another station", 6, 268, S_FALSE},
      {"a driver type with no class here", 0, 500, S_FALSE},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.description);
    EXPECT_EQ(test.result,
              network->SendText(com::Bstr("257").Get(), test.target, test.driverType, 3));
  }
  ASSERT_TRUE(station->WaitForHostThread(10s));
  const HostCall delivered{"ReceiveNetString", 3, 0, "257", {}};
  // Two of the four sends reach the class for type 268: target 0 and target 5. The log therefore
  // holds the same call twice, and the class for type 301 gets nothing.
  EXPECT_EQ((std::vector<HostCall>{delivered, delivered}), rubezh->log.Calls());
  EXPECT_NE(std::this_thread::get_id(), rubezh->log.Calls()[0].thread);
  EXPECT_TRUE(otherType->log.Calls().empty());
  station->Shutdown();
}

TEST_F(ServicesTest, AFailingReceiverIsReportedAndTheOthersStillReceive) {
  std::vector<std::string> reports;
  host::core::HostCoreOptions options;
  options.diagnostics = [&](const std::string& why) { reports.push_back(why); };
  const auto core = OpenCore(options);
  const auto failing = com::MakeCom<TestDeviceClass>(E_FAIL);
  const auto working = com::MakeCom<TestDeviceClass>();
  core->AttachDeviceClass(268, failing);
  // Two classes are attached for one type, with the failing one first.
  core->AttachDeviceClass(268, working);
  ASSERT_OK(Network(core)->SendText(com::Bstr("1 5").Get(), 0, 268, 3));
  ASSERT_TRUE(core->WaitForHostThread(10s));
  EXPECT_EQ(1u, failing->log.Calls().size());
  // The first class's failure does not stop delivery to the second. SendText still answers S_OK,
  // and one report names E_FAIL.
  EXPECT_EQ(1u, working->log.Calls().size());
  ASSERT_EQ(1u, reports.size());
  EXPECT_NE(std::string::npos, reports[0].find("E_FAIL"));
  core->Shutdown();
}

TEST_F(ServicesTest, AChangedConfigurationRefreshesTheRegistryOfItsDriverTypeOnly) {
  std::vector<std::string> reports;
  host::core::HostCoreOptions options;
  options.diagnostics = [&](const std::string& why) { reports.push_back(why); };
  const auto core = OpenCore(options);
  const auto rubezh = com::MakeCom<TestDeviceClass>();
  const auto failing = com::MakeCom<TestDeviceClass>(E_FAIL);
  const auto otherType = com::MakeCom<TestDeviceClass>();
  core->AttachDeviceClass(268, rubezh);
  core->AttachDeviceClass(268, failing);
  core->AttachDeviceClass(301, otherType);
  com::ComPtr<IBDeviceTree> tree;
  ASSERT_OK(core->GetDeviceTree(tree.ReleaseAndGetAddressOf()));

  ASSERT_OK(tree->ConfigurationChanged(268, -1));
  // A type with no attached class is accepted with S_OK and calls nothing.
  ASSERT_OK(tree->ConfigurationChanged(500, -1));  // no driver of that type here
  ASSERT_TRUE(core->WaitForHostThread(10s));
  const HostCall refreshed{"RefreshRegistry", -1, 0, {}, {}};
  EXPECT_EQ(std::vector<HostCall>{refreshed}, rubezh->log.Calls());
  ASSERT_EQ(1u, rubezh->log.Calls().size());
  EXPECT_NE(std::this_thread::get_id(), rubezh->log.Calls()[0].thread)
      << "on the host thread, not inside the configurator's call";
  EXPECT_EQ(std::vector<HostCall>{refreshed}, failing->log.Calls());
  EXPECT_TRUE(otherType->log.Calls().empty());
  // Both classes of type 268 are refreshed once each, and only the failing refresh is reported.
  ASSERT_EQ(1u, reports.size()) << "the failing refresh is reported";
  EXPECT_NE(std::string::npos, reports[0].find("RefreshRegistry"));
  core->Shutdown();
}

TEST_F(ServicesTest, VersionEnvironmentAndDatabaseState) {
  const auto version = com::ComPtr<IBCore>(core_.Get()).As<IBVersionInfo>();
  ASSERT_TRUE(version);
  com::Bstr text;
  ASSERT_OK(version->GetVersion(text.Out()));
  EXPECT_EQ("2.0.1", text.Utf8());

  com::ComPtr<IBAppEnviron> environ;
  ASSERT_OK(core_->GetAppEnviron(environ.ReleaseAndGetAddressOf()));
  // The window is preset to 1 so that the check shows GetMainWindow really wrote 0.
  HWND window = 1;
  ASSERT_OK(environ->GetMainWindow(&window));
  EXPECT_EQ(0u, window);
  ASSERT_OK(environ->SetBusy(VARIANT_TRUE));
  EXPECT_TRUE(core_->IsBusy());
  ASSERT_OK(environ->SetBusy(VARIANT_FALSE));
  EXPECT_FALSE(core_->IsBusy());

  com::ComPtr<IBDatabaseState> state;
  ASSERT_OK(core_->GetDatabaseState(state.ReleaseAndGetAddressOf()));
  VARIANT_BOOL connected = VARIANT_FALSE;
  ASSERT_OK(state->IsConnected(&connected));
  EXPECT_EQ(VARIANT_TRUE, connected);

  host::core::HostCoreOptions options;
  options.version = "3.0.7";
  // These options change the version text and make the database state answer not connected,
  // without touching the shared file.
  options.simulateMissingDatabase = true;
  const auto other = OpenCore(options);
  ASSERT_OK(other->GetVersion(text.Out()));
  EXPECT_EQ("3.0.7", text.Utf8());
  ASSERT_OK(other->GetDatabaseState(state.ReleaseAndGetAddressOf()));
  ASSERT_OK(state->IsConnected(&connected));
  EXPECT_EQ(VARIANT_FALSE, connected);
  other->Shutdown();
}

}  // namespace
