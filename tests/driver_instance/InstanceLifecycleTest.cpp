/*
 * Follows the instance from creation to DoneInstance against the fixture's site. It checks what
 * initialisation reads from the driver node (the logging flag and stored event number) and what it
 * leaves unread until the registry handle arrives. It also checks how each registry refresh
 * rebuilds the device and zone tables and restarts the server, and how the host's grant decides
 * whether the instance turns active and queues its state requests. Start, Stop and DoneInstance
 * are checked for how they hand work to the link and take it back. Fixture subclasses vary the
 * inputs: a stored number, a missing settings node, default settings, a low grant limit, or no
 * link.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/driver_instance/InstanceFixture.h"

namespace pyravex::instance_testing {
namespace {

using Lifecycle = InstanceTest;

TEST_F(Lifecycle, InitInstanceReadsSettingsAndPreparesTheInstance) {
  ASSERT_EQ(createResult_, S_OK);
  EXPECT_TRUE(instance_->LoggingEnabled());
  EXPECT_TRUE(std::filesystem::is_directory(LogsFolder()));
  // st_mode & 07777 keeps the permission bits plus setuid, setgid and sticky. A directory mode of
  // 040700 therefore gives 0700: owner only, with nothing special set.
  struct stat logs {};
  ASSERT_EQ(::stat(LogsFolder().c_str(), &logs), 0);
  EXPECT_EQ(logs.st_mode & 07777, 0700u) << "the exchange logs and dumps are this user's only";
  // Zero because nothing was stored on the driver node.
  EXPECT_EQ(instance_->LastMesID(), 0);
  EXPECT_FALSE(instance_->IsActive());
  EXPECT_EQ(instance_->BaseUrl(), "") << "read at SetRegistryHandle, not before";
  EXPECT_TRUE(instance_->Registry()->DeviceItems().empty());
  EXPECT_TRUE(link_.Restarts().empty());

  // The id the instance reports is the driver node id that SetUp found.
  LONG driverId = 0;
  EXPECT_EQ(instance_->GetDriverId(&driverId), S_OK);
  EXPECT_EQ(driverId, driverId_);
  com::Bstr name;
  EXPECT_EQ(instance_->GetName(name.Out()), S_OK);
  EXPECT_EQ(name.Utf8(), "Драйвер ОПС \"Рубеж Прот. R3\"");

  // Identity() is queried for both interfaces the instance exposes to the host.
  const com::ComPtr<IUnknown> identity(instance_->Identity());
  EXPECT_TRUE(identity.As<IBCustomOPSDevice>());
  EXPECT_TRUE(identity.As<IRubezhR3Int>());
}

// Writes the stored event number on the driver node before the instance exists and turns logging
// off, so both reach InitInstance.
class StoredEventNumber : public InstanceTest {
  void BuildSite() override {
    InstanceTest::BuildSite();
    host::WriteIntParam(*host::NodeRuntimeParams(*driverNode_.Get()).Get(), "LastMesID", 1400);
  }
  bool Logging() override { return false; }
};

TEST_F(StoredEventNumber, InitInstanceTakesTheStoredEventNumberAndTheLoggingFlag) {
  ASSERT_EQ(createResult_, S_OK);
  EXPECT_EQ(instance_->LastMesID(), 1400);
  EXPECT_FALSE(instance_->LoggingEnabled());
  EXPECT_TRUE(std::filesystem::is_directory(LogsFolder())) << "made whatever logging says";
}

// Builds a device but no settings node, so initialisation fails after the factory has already kept
// the instance.
class NoSettingsNode : public InstanceTest {
  void BuildSite() override {
    deviceList_ = AddChild(*driverNode_.Get(), node_kind::kList, -1);
    device1_ = AddDevice(*deviceList_.Get(), node_kind::kDevice, "UID-1", "TYPE-1", "1\\1");
  }
};

TEST_F(NoSettingsNode, InitInstanceFails) {
  EXPECT_TRUE(FAILED(createResult_));
  ASSERT_TRUE(instance_) << "the class created it before initialising it";
  EXPECT_FALSE(instance_->IsActive());
}

// No node in this site has the id driverId_ + 1000.
TEST_F(Lifecycle, InitInstanceFailsWithoutDriverNode) {
  com::ComPtr<IUnknown> created;
  EXPECT_TRUE(
      FAILED(deviceClass_->CreateInstance(driverId_ + 1000, 0, created.ReleaseAndGetAddressOf())));
}

TEST_F(Lifecycle, SetRegistryHandleBuildsTheRegistryAndRegistersTheDevices) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();

  const auto registry = instance_->Registry();
  struct Expected {
    const char* Uid;
    const char* Type;
    LONG ObjectId;
    const char* ShortAddress;
  };
  // Entries follow the device list order. The expected uid and type of device 1 lack the braces it
  // was given.
  const Expected devices[] = {
      {"UID-1", kDetectorType, Id(device1_), "1\\1"},
      {"UID-2", "TYPE-2", Id(device2_), "1\\2"},
      {"UID-3", "TYPE-2", Id(device3_), "1\\3"},  // a GUID makes it a device, kind 13 or not
  };
  // A zone's uid and short address are its address as text, and its type is "zone".
  const Expected zones[] = {{"3", "zone", Id(zone3_), "3"}, {"7", "zone", Id(zone7_), "7"}};
  ASSERT_EQ(registry->DeviceItems().size(), std::size(devices));
  ASSERT_EQ(registry->ZoneItems().size(), std::size(zones));
  for (std::size_t i = 0; i < std::size(devices); ++i) {
    const TDevItem& item = registry->DeviceItems()[i];
    EXPECT_EQ(item.Uid, devices[i].Uid);
    EXPECT_EQ(item.TypeGuid, devices[i].Type);
    EXPECT_EQ(item.ObjectId, devices[i].ObjectId);
    EXPECT_EQ(item.ShortAddress, devices[i].ShortAddress);
  }
  for (std::size_t i = 0; i < std::size(zones); ++i) {
    const TDevItem& item = registry->ZoneItems()[i];
    EXPECT_EQ(item.Uid, zones[i].Uid);
    EXPECT_EQ(item.TypeGuid, zones[i].Type);
    EXPECT_EQ(item.ObjectId, zones[i].ObjectId);
    EXPECT_EQ(item.ShortAddress, zones[i].ShortAddress);
  }

  // portclient goes into the URL and portserver into the restart.
  EXPECT_EQ(instance_->BaseUrl(), "http://127.0.0.2:9101");
  ASSERT_EQ(link_.Restarts().size(), 1u);
  EXPECT_EQ(link_.Restarts()[0].Owner, instance_.Get());
  EXPECT_EQ(link_.Restarts()[0].Port, 9100);
  EXPECT_EQ(link_.Restarts()[0].FireSecAddress, "127.0.0.2")
      << "it decides where the server listens";

  // The host granted all three devices: the instance is active and asks for the states.
  EXPECT_TRUE(instance_->IsActive());
  EXPECT_EQ(Queue(), (std::vector<TCommand>{{"States", driverId_, false},
                                            {"ZoneStates", driverId_, false}}));
}

// Each refresh builds a new registry and restarts the server, hence two restarts. Device 4, added
// after the first refresh, appears only in the second registry.
TEST_F(Lifecycle, EveryRefreshRebuildsTheRegistryButOnlyTheFirstActivationAsksForStates) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  const auto first = instance_->Registry();
  AddDevice(*deviceList_.Get(), node_kind::kDevice, "UID-4", "TYPE-2", "1\\4");
  RefreshRegistry();
  EXPECT_EQ(first->DeviceItems().size(), 3u) << "a reader keeps the registry it took";
  EXPECT_EQ(instance_->Registry()->DeviceItems().size(), 4u);
  EXPECT_EQ(link_.Restarts().size(), 2u);
  EXPECT_TRUE(instance_->IsActive());
  EXPECT_EQ(Queue().size(), 2u) << "a second grant that keeps it active queues nothing more";
}

// An empty settings node and no devices or zones, so every setting takes its default.
class DefaultSettings : public InstanceTest {
  void BuildSite() override {
    settings_ = AddChild(*driverNode_.Get(), node_kind::kDriverSettings, -1);
  }
};

TEST_F(DefaultSettings, MissingSettingsTakeTheirDefaults) {
  ASSERT_EQ(createResult_, S_OK);
  EXPECT_FALSE(instance_->LoggingEnabled());
  RefreshRegistry();
  EXPECT_EQ(instance_->BaseUrl(), "http://127.0.0.1:8097");
  ASSERT_EQ(link_.Restarts().size(), 1u);
  EXPECT_EQ(link_.Restarts()[0].Port, 8096);
  EXPECT_TRUE(instance_->IsActive()) << "no devices: a grant of 0 is enough";
  EXPECT_EQ(Queue().size(), 2u);
}

// Removing the settings node after a good refresh makes the next SetRegistryHandle fail. It leaves
// the device table empty rather than keeping what the refresh had filled.
TEST_F(Lifecycle, SetRegistryHandleWithoutSettingsNodeFails) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  host::CheckHost(driverNode_->RemoveChild(settings_.Get()), "RemoveChild");
  EXPECT_TRUE(FAILED(instance_->SetRegistryHandle(500)));
  EXPECT_TRUE(instance_->Registry()->DeviceItems().empty());
}

// Node 0 is the root the driver node hangs from. Once the driver node is gone, the refresh finds
// nothing to read.
TEST_F(Lifecycle, SetRegistryHandleWithoutDriverNodeLeavesTheRegistryEmpty) {
  ASSERT_EQ(createResult_, S_OK);
  com::ComPtr<IBSubDevice> root = host::FindNode(*tree_.Get(), 0);
  host::CheckHost(root->RemoveChild(driverNode_.Get()), "RemoveChild");
  RefreshRegistry();
  EXPECT_TRUE(instance_->Registry()->DeviceItems().empty());
  EXPECT_TRUE(instance_->Registry()->ZoneItems().empty());
  EXPECT_TRUE(link_.Restarts().empty()) << "the settings were not read";
  EXPECT_EQ(instance_->BaseUrl(), "");
  EXPECT_TRUE(instance_->IsActive()) << "the registration still followed and granted 0";
  EXPECT_TRUE(Queue().empty()) << "no driver node to ask the states for";
}

// Device 1 is read before device 2's cut-off document, so the failed reload still holds that one
// entry.
TEST_F(Lifecycle, ParameterDocumentThatIsNotXmlFailsTheReloadKeepingTheEntriesBefore) {
  ASSERT_EQ(createResult_, S_OK);
  SetString(*device2_.Get(), "parameters", "<params><param><name>GUID</name>");
  // Called directly rather than through a refresh, so no RegistryDone follows.
  EXPECT_TRUE(FAILED(instance_->SetRegistryHandle(500)));
  const auto registry = instance_->Registry();
  ASSERT_EQ(registry->DeviceItems().size(), 1u);
  EXPECT_EQ(registry->DeviceItems()[0].Uid, "UID-1");
  EXPECT_FALSE(instance_->IsActive()) << "no registration happened";
}

// A grant limit of 2 is below the site's three devices.
class TooFewObjects : public InstanceTest {
  host::core::HostCoreOptions HostOptions() override {
    host::core::HostCoreOptions options;
    options.grantLimit = 2;
    return options;
  }
};

TEST_F(TooFewObjects, AnInstanceNotGrantedEveryDeviceStaysInactiveAndMarksEverythingUnlinked) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  EXPECT_FALSE(instance_->IsActive());
  for (const auto* node : {&device1_, &device2_, &device3_, &zone3_, &zone7_})
    EXPECT_EQ(StateOf(*node), host_state::kNoLink);
  EXPECT_TRUE(Queue().empty());

  // Until a later grant, device states and device events are dropped; link events still go.
  instance_->SetObjectState(Id(device1_), host_state::kAlarm, false);
  instance_->PostEvent(Id(device1_), 130, 45000.0);
  // Object 0 is the driver node, and this code-1 event is the only one journalled.
  instance_->PostEvent(0, 1, 45000.0);
  EXPECT_EQ(StateOf(device1_), host_state::kNoLink);
  EXPECT_EQ(EventCodes(), (std::vector<std::pair<LONG, LONG>>{{driverId_, 1}}));
}

// -12345 matches no handle the host issued. Neither a grant of 100 before activation nor a grant
// of 0 after it has any effect.
TEST_F(Lifecycle, RegistryDoneForAnotherHandleChangesNothing) {
  ASSERT_EQ(createResult_, S_OK);
  EXPECT_EQ(instance_->RegistryDone(-12345, 100), S_OK);
  EXPECT_FALSE(instance_->IsActive());
  EXPECT_TRUE(Queue().empty());

  RefreshRegistry();
  ASSERT_TRUE(instance_->IsActive());
  EXPECT_EQ(instance_->RegistryDone(-12345, 0), S_OK);
  EXPECT_TRUE(instance_->IsActive());
  EXPECT_NE(StateOf(device1_), host_state::kNoLink);
}

TEST_F(Lifecycle, DoneInstanceSavesTheEventNumberAndFreesEverything) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  // The number set here is what DoneInstance writes to the driver node.
  instance_->SetLastMesID(1777);
  EXPECT_TRUE(link_.Releases().empty());
  EXPECT_EQ(instance_->DoneInstance(), S_OK);
  EXPECT_EQ(link_.Releases(), std::vector<LinkOwner*>{instance_.Get()})
      << "the server lets the instance go";
  EXPECT_EQ(StoredLastMesID(), 1777);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(instance_->Registry()->DeviceItems().empty());
  EXPECT_TRUE(instance_->StateDefinitions()->IsEmpty());
  // The handle in use, the one the refresh handed over (the host numbers them 1, 2, ...), is
  // closed; the one opened at initialisation is the host's to close.
  com::ComPtr<IBObjectRegistry> registry;
  host::CheckHost(core_->GetObjectRegistry(registry.ReleaseAndGetAddressOf()), "registry");
  EXPECT_EQ(registry->Close(2), E_INVALIDARG);
  EXPECT_EQ(registry->Close(1), S_OK);
}

// Two Starts give one worker with the URL from the settings. Two Stops stop it once, as the count
// of 1 shows.
TEST_F(Lifecycle, StartHandsTheWorkerTheUrlAndStopEndsIt) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  EXPECT_EQ(instance_->Start(), S_OK);
  EXPECT_EQ(instance_->Start(), S_OK) << "a second Start keeps the one worker";
  EXPECT_EQ(link_.WorkerUrls(), std::vector<std::string>{"http://127.0.0.2:9101"});
  EXPECT_EQ(instance_->Stop(), S_OK);
  EXPECT_EQ(instance_->Stop(), S_OK);
  EXPECT_EQ(link_.StoppedWorkers(), 1);
  EXPECT_EQ(Queue().size(), 2u) << "the queue stays for the next worker";
}

// Creates the instance with a null link.
class WithoutLink : public InstanceTest {
  FireSecLink* Link() override { return nullptr; }
};

TEST_F(WithoutLink, TheInstanceStillKeepsItsOwnState) {
  ASSERT_EQ(createResult_, S_OK);
  RefreshRegistry();
  // With no link, Start and Stop still return S_OK, and activation, the base URL and the queued
  // requests come out as they do with a link.
  EXPECT_EQ(instance_->Start(), S_OK);
  EXPECT_EQ(instance_->Stop(), S_OK);
  EXPECT_TRUE(instance_->IsActive());
  EXPECT_EQ(instance_->BaseUrl(), "http://127.0.0.2:9101");
  EXPECT_EQ(Queue().size(), 2u);
}

}  // namespace
}  // namespace pyravex::instance_testing
