// The device classes hosted by the real host core: instance and relay creation, command routing
// to relays, and what the Rubezh class adds.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "common/com/ClassFactory.h"
#include "common/com/Runtime.h"
#include "driver/framework/TDriverInst.h"
#include "driver/framework/TNetDriver.h"
#include "driver/framework/TOPSDeviceClass.h"
#include "driver/product/TPyravexClass.h"
#include "tests/host/HostFixture.h"
#include "tests/host/TestDrivers.h"

namespace {

// Class ids for the three factories that SetUp registers: test instances, recording relays, and
// objects that are neither.
constexpr CLSID kTestInstanceClass = com::MakeGuid("{5B0E8E0C-1D4A-4F43-9C6E-2A7B9D1E3F01}");
constexpr CLSID kTestRelayClass = com::MakeGuid("{5B0E8E0C-1D4A-4F43-9C6E-2A7B9D1E3F02}");
constexpr CLSID kNotAnInstanceClass = com::MakeGuid("{5B0E8E0C-1D4A-4F43-9C6E-2A7B9D1E3F03}");

// A command as one relay received it, together with that relay's own driver id and station; the
// defaulted == lets whole vectors be compared.
struct RoutedCommand {
  LONG relayDriverId, relayStation;
  LONG objectId, flag, code, arg4, arg5;
  std::string origin;
  friend bool operator==(const RoutedCommand&, const RoutedCommand&) = default;
};

// Every relay of a test appends what it received here.
struct RelayLog {
  // Guards both lists here and NetInstance::received, which relays and instances append to.
  std::mutex mutex;
  std::vector<RoutedCommand> commands;
  std::vector<std::pair<LONG, LONG>> finished;  // DoneInstance, by (driver id, station)
} relayLog;

// A relay whose answer is its station's sign: Handled true for station >= 0.
class RecordingRelay : public pyravex::TNetDriver {
 public:
  // Logs the call under the lock, then reports it handled only for station 0 or above.
  HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG objectId, LONG flag, LONG code, LONG arg4,
                                           LONG arg5, BSTR origin, VARIANT_BOOL* handled) override {
    std::lock_guard lock(relayLog.mutex);
    relayLog.commands.push_back(
        {DriverId, Station, objectId, flag, code, arg4, arg5, com::BstrToUtf8(origin)});
    *handled = ToVariantBool(Station >= 0);
    return S_OK;
  }
  // Logs which relay was finished before the base class finishes it.
  HRESULT STDMETHODCALLTYPE DoneInstance() override {
    std::lock_guard lock(relayLog.mutex);
    relayLog.finished.emplace_back(DriverId, Station);
    return TNetDriver::DoneInstance();
  }
};

// Counts the live NetInstance and NotAnInstance objects, so tests can see whether a class still
// holds one after the caller released it.
std::atomic<int> liveInstances{0};

// A device instance that also takes network texts, as the Rubezh instance does.
class NetInstance : public com::ComExtends<pyravex::TDriverInst, IRubezhR3Int> {
 public:
  NetInstance() { ++liveInstances; }
  ~NetInstance() override { --liveInstances; }
  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) override {
    std::lock_guard lock(relayLog.mutex);
    received.push_back(com::BstrToUtf8(text) + "/" + std::to_string(id));
    return S_OK;
  }
  static inline std::vector<std::string> received;
};

// Something that is neither an instance nor a relay.
class NotAnInstance : public com::ComObject<IRubezhR3Net> {
 public:
  NotAnInstance() { ++liveInstances; }
  ~NotAnInstance() override { --liveInstances; }
};

// The framework's classes with the test's class ids.
template <class Base>
class TestClass : public Base {
 public:
  // The instance class can be swapped per test; the relay class is always the recording relay.
  explicit TestClass(CLSID instances = kTestInstanceClass) {
    this->InstanceClassId = instances;
    this->NetDriverClassId = kTestRelayClass;
  }
};

class DeviceClass : public HostFixture {
 protected:
  // The logs are globals that outlive each test, so they are emptied before any factory is
  // registered.
  void SetUp() override {
    HostFixture::SetUp();
    relayLog.commands.clear();
    relayLog.finished.clear();
    NetInstance::received.clear();
    Register<NetInstance>(kTestInstanceClass);
    Register<RecordingRelay>(kTestRelayClass);
    Register<NotAnInstance>(kNotAnInstanceClass);
  }
  // A class and its relays hold each other until the class is cleared, as the host does at
  // shutdown; every class a test made is cleared here.
  void TearDown() override {
    for (const auto& deviceClass : classes_)
      deviceClass->Clear();
    classes_.clear();
    // Revoking the factories comes after the classes are cleared and before the host fixture is
    // torn down.
    for (DWORD cookie : cookies_)
      CoRevokeClassObject(cookie);
    HostFixture::TearDown();
  }

  // Registers a multi-use in-process factory for T and keeps its cookie for TearDown.
  template <class T>
  void Register(REFCLSID clsid) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, com::MakeClassFactory<T>()->Identity(),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    cookies_.push_back(cookie);
  }

  // Each class gets class number 268 and the fixture's host core, and is kept in classes_ so
  // TearDown clears it.
  template <class T>
  com::ComPtr<T> MakeClass(CLSID instances = kTestInstanceClass) {
    auto deviceClass = com::MakeCom<T>(instances);
    EXPECT_OK(deviceClass->SetClassNumber(268));
    EXPECT_OK(deviceClass->SetCore(core_->Identity()));
    classes_.push_back(deviceClass);
    return deviceClass;
  }

  // Fails the test unless the created relay offers IBNetDriver.
  static void CreateRelay(IBCustomDeviceClass* deviceClass, LONG driverId, LONG station) {
    com::ComPtr<IUnknown> relay;
    ASSERT_OK(deviceClass->CreateNetDriver(driverId, station, relay.ReleaseAndGetAddressOf()));
    ASSERT_TRUE(relay.As<IBNetDriver>());
  }

  // com_ is the first member, so it is destroyed last, after classes_ and cookies_ have released
  // their COM objects.
  com::ScopedCoInitialize com_{COINIT_MULTITHREADED};
  std::vector<DWORD> cookies_;
  std::vector<com::ComPtr<IBCustomDeviceClass>> classes_;
};

TEST_F(DeviceClass, RoutesACommandToEveryRelayOfTheNodesDriverAndStation) {
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>();
  // Four relays are made; only the two for kDriverId at station 0 should match a node of
  // kDriverId.
  CreateRelay(deviceClass.Get(), kDriverId, 0);
  CreateRelay(deviceClass.Get(), kDriverId, 7);  // another station
  CreateRelay(deviceClass.Get(), 99, 0);         // another driver
  CreateRelay(deviceClass.Get(), kDriverId, 0);  // a second match

  VARIANT_BOOL handled = VARIANT_FALSE;
  com::Bstr origin("net");
  // Both matching relays receive identical arguments, and station 0 makes them answer handled.
  ASSERT_OK(deviceClass->RouteCommand(kDriverId, 1, 4, 11, 12, origin.Get(), &handled));
  const RoutedCommand expected{kDriverId, 0, kDriverId, 1, 4, 11, 12, "net"};
  EXPECT_EQ(relayLog.commands, (std::vector<RoutedCommand>{expected, expected}));
  EXPECT_EQ(handled, VARIANT_TRUE);
}

TEST_F(DeviceClass, UnknownObjectOrNoMatchingRelayLeavesHandledAlone) {
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>();
  CreateRelay(deviceClass.Get(), 99, 0);
  VARIANT_BOOL handled = VARIANT_TRUE;
  // 12345 names no node, and the only relay belongs to driver 99, so neither call reaches a relay
  // or touches handled.
  ASSERT_OK(deviceClass->RouteCommand(12345, 0, 2, 0, 0, nullptr, &handled));
  ASSERT_OK(deviceClass->RouteCommand(kDriverId, 0, 2, 0, 0, nullptr, &handled));
  EXPECT_EQ(handled, VARIANT_TRUE);
  EXPECT_TRUE(relayLog.commands.empty());
}

TEST_F(DeviceClass, DestroyingARelayFinishesAndUnlistsOnlyTheFirstMatch) {
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>();
  CreateRelay(deviceClass.Get(), kDriverId, 0);
  CreateRelay(deviceClass.Get(), kDriverId, 0);
  // Station 5 has no relay, yet DestroyNetDriver still succeeds without finishing anything.
  ASSERT_OK(deviceClass->DestroyNetDriver(kDriverId, 5));  // no match: no error
  EXPECT_TRUE(relayLog.finished.empty());
  ASSERT_OK(deviceClass->DestroyNetDriver(kDriverId, 0));
  EXPECT_EQ(relayLog.finished, (std::vector<std::pair<LONG, LONG>>{{kDriverId, 0}}));

  VARIANT_BOOL handled = VARIANT_FALSE;
  // A routed command now reaches only the one relay left at station 0.
  ASSERT_OK(deviceClass->RouteCommand(kDriverId, 0, 2, 0, 0, nullptr, &handled));
  EXPECT_EQ(relayLog.commands.size(), 1u) << "one relay is left";
}

TEST_F(DeviceClass, CoreMustBeAHostCoreAndClearReleasesEverything) {
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>();
  auto notACore = com::MakeCom<NotAnInstance>();
  // A core without the host interface is refused with E_NOINTERFACE, and the previous core stays.
  EXPECT_EQ(deviceClass->SetCore(notACore->Identity()), E_NOINTERFACE);
  com::ComPtr<IUnknown> core;
  ASSERT_OK(deviceClass->GetCore(core.ReleaseAndGetAddressOf()));
  EXPECT_EQ(core.Get(), core_->Identity()) << "a refused core leaves the old one";
  notACore.Reset();

  const int before = liveInstances;
  com::ComPtr<IUnknown> instance;
  // The count rises by one and stays there after the caller's pointer is reset, until Clear drops
  // both the instance and the core.
  ASSERT_OK(deviceClass->CreateInstance(kDriverId, 0, instance.ReleaseAndGetAddressOf()));
  instance.Reset();
  EXPECT_EQ(liveInstances, before + 1) << "the class keeps its instance";
  ASSERT_OK(deviceClass->Clear());
  EXPECT_EQ(liveInstances, before);
  ASSERT_OK(deviceClass->GetCore(core.ReleaseAndGetAddressOf()));
  EXPECT_FALSE(core);
  EXPECT_OK(deviceClass->Clear()) << "clearing an empty class changes nothing";
}

TEST_F(DeviceClass, ObjectThatIsNotAnInstanceFailsCreationButStaysListed) {
  // Here the instance factory makes NotAnInstance objects.
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>(kNotAnInstanceClass);
  const int before = liveInstances;
  com::ComPtr<IUnknown> instance;
  // Creation fails with E_NOINTERFACE and hands back nothing, yet the object stays alive until
  // Clear.
  EXPECT_EQ(deviceClass->CreateInstance(kDriverId, 0, instance.ReleaseAndGetAddressOf()),
            E_NOINTERFACE);
  EXPECT_FALSE(instance);
  EXPECT_EQ(liveInstances, before + 1);
  deviceClass->Clear();
  EXPECT_EQ(liveInstances, before);
}

TEST_F(DeviceClass, InstancesAreInitialisedWithTheirIdentityAndTheClassNumber) {
  auto deviceClass = MakeClass<TestClass<pyravex::TDriverClass>>();
  com::ComPtr<IUnknown> created;
  // The driver id -3 and station 42 come back through GetDriverId and GetParam2, and the instance
  // points back at its class.
  ASSERT_OK(deviceClass->CreateInstance(-3, 42, created.ReleaseAndGetAddressOf()));
  auto instance = created.As<IBCustomDeviceInst>();
  LONG driverId = 0, station = 0;
  ASSERT_OK(instance->GetDriverId(&driverId));
  ASSERT_OK(instance->GetParam2(&station));
  EXPECT_EQ(driverId, -3);
  EXPECT_EQ(station, 42);
  com::ComPtr<IBCustomDeviceClass> owner;
  ASSERT_OK(instance->GetDeviceClass(owner.ReleaseAndGetAddressOf()));
  EXPECT_EQ(owner.Get(), static_cast<IBCustomDeviceClass*>(deviceClass.Get()));
  deviceClass->Clear();
}

// Only the OPS class answers IsOPSClass true. With class number 268 its OPS number is kDriverId;
// it falls to 0 for class 999 and again after Clear removes the core.
TEST_F(DeviceClass, OnlyAnOpsClassNamesItsFirstDriverNode) {
  auto plain = MakeClass<TestClass<pyravex::TDriverClass>>();
  auto ops = MakeClass<TestClass<pyravex::TOPSDeviceClass>>();
  VARIANT_BOOL isOps = VARIANT_TRUE;
  ASSERT_OK(plain->IsOPSClass(&isOps));
  EXPECT_EQ(isOps, VARIANT_FALSE);
  ASSERT_OK(ops->IsOPSClass(&isOps));
  EXPECT_EQ(isOps, VARIANT_TRUE);

  LONG number = -1;
  ASSERT_OK(ops->GetOPSNumber(&number));
  EXPECT_EQ(number, kDriverId);
  ASSERT_OK(ops->SetClassNumber(999));
  ASSERT_OK(ops->GetOPSNumber(&number));
  EXPECT_EQ(number, 0) << "no driver node of that type";
  ops->Clear();
  ASSERT_OK(ops->GetOPSNumber(&number));
  EXPECT_EQ(number, 0) << "no core";
}

TEST_F(DeviceClass, RubezhClassPassesNetworkTextsToEveryInstanceInOrder) {
  // Only the instance class id is swapped, so instances are NetInstance objects.
  class Rubezh : public pyravex::TPyravexClass {
   public:
    explicit Rubezh(CLSID instances) { InstanceClassId = instances; }
  };
  auto deviceClass = MakeClass<Rubezh>(kTestInstanceClass);
  com::ComPtr<IUnknown> instance;
  ASSERT_OK(deviceClass->CreateInstance(kDriverId, 0, instance.ReleaseAndGetAddressOf()));
  ASSERT_OK(deviceClass->CreateInstance(kDriverId, 1, instance.ReleaseAndGetAddressOf()));
  com::Bstr text("2123");
  // One text reaches both instances in creation order, and each records it as text/id.
  ASSERT_OK(deviceClass->ReceiveNetString(text.Get(), 3));
  EXPECT_EQ(NetInstance::received, (std::vector<std::string>{"2123/3", "2123/3"}));
  deviceClass->Clear();
}

TEST_F(DeviceClass, RubezhClassAsksForOneRegistryRefreshPerInstance) {
  class Rubezh : public pyravex::TPyravexClass {
   public:
    explicit Rubezh(CLSID instances) { InstanceClassId = instances; }
  };
  com::ComPtr<IBObjectRegistry> registry;
  ASSERT_OK(core_->GetObjectRegistry(registry.ReleaseAndGetAddressOf()));
  // The attached TestInstance logs every call the host makes to it.
  auto attached = com::MakeCom<TestInstance>(registry.Get(), std::vector<LONG>{});
  core_->AttachInstance(kDriverId, attached);

  auto deviceClass = MakeClass<Rubezh>(kTestInstanceClass);
  com::ComPtr<IUnknown> instance;
  ASSERT_OK(deviceClass->CreateInstance(kDriverId, 0, instance.ReleaseAndGetAddressOf()));
  ASSERT_OK(deviceClass->CreateInstance(kDriverId, 1, instance.ReleaseAndGetAddressOf()));
  // The refresh runs on the host thread, so the test waits for it before counting
  // SetRegistryHandle calls: one per created instance.
  ASSERT_OK(deviceClass->RefreshRegistry(0));
  ASSERT_TRUE(core_->WaitForHostThread(std::chrono::seconds(10)));
  int handles = 0;
  for (const auto& call : attached->log.Calls())
    handles += call.what == "SetRegistryHandle";
  EXPECT_EQ(handles, 2);
  deviceClass->Clear();
}

}  // namespace

namespace {

TEST(NetDriverBase, KeepsItsNumbersEvenWhenTheClassIsRefusedAndAnswersHandled) {
  auto relay = com::MakeCom<pyravex::TNetDriver>();
  auto notAClass = com::MakeCom<NotAnInstance>();
  // The object offers no class interface, so InitInstance fails with E_NOINTERFACE, but the driver
  // id and station are kept and the owner stays empty.
  EXPECT_EQ(relay->InitInstance(-7, 9, notAClass->Identity()), E_NOINTERFACE);
  LONG driverId = 0, station = 0;
  ASSERT_EQ(relay->GetDriverId(&driverId), S_OK);
  ASSERT_EQ(relay->GetParam2(&station), S_OK);
  EXPECT_EQ(driverId, -7);
  EXPECT_EQ(station, 9);
  com::ComPtr<IBCustomDeviceClass> owner;
  ASSERT_EQ(relay->GetDeviceClass(owner.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(owner);

  VARIANT_BOOL handled = VARIANT_FALSE;
  // The base relay answers any command as handled, and a second DoneInstance also returns S_OK.
  ASSERT_EQ(relay->ExecuteCommand(1, 0, 2, 0, 0, nullptr, &handled), S_OK);
  EXPECT_EQ(handled, VARIANT_TRUE);
  EXPECT_EQ(relay->DoneInstance(), S_OK);
  EXPECT_EQ(relay->DoneInstance(), S_OK);
}

TEST(NetDriverBase, HoldsItsClassUntilDone) {
  auto deviceClass = com::MakeCom<pyravex::TDriverClass>();
  deviceClass->SetClassNumber(268);
  auto relay = com::MakeCom<pyravex::TNetDriver>();
  // The relay hands back its class until DoneInstance, after which the owner is empty.
  ASSERT_EQ(relay->InitInstance(1, 0, deviceClass->Identity()), S_OK);
  com::ComPtr<IBCustomDeviceClass> owner;
  ASSERT_EQ(relay->GetDeviceClass(owner.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(owner.Get(), static_cast<IBCustomDeviceClass*>(deviceClass.Get()));
  owner.Reset();
  ASSERT_EQ(relay->DoneInstance(), S_OK);
  ASSERT_EQ(relay->GetDeviceClass(owner.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(owner);
}

}  // namespace
