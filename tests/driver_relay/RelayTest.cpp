// The driver's network relay hosted by the real host core: which commands become network texts,
// for which station, and what reaches the device classes of the driver type.

#include <gtest/gtest.h>

#include <mutex>

#include "common/com/Runtime.h"
#include "driver/core/TRubezhR3Net.h"
#include "driver/framework/TDriverClass.h"
#include "tests/host/HostFixture.h"

namespace {

// The device class the host delivers network texts to: records them.
class ListeningClass : public pyravex::TDriverClass {
 public:
  HRESULT STDMETHODCALLTYPE ReceiveNetString(BSTR text, LONG id) override {
    std::lock_guard lock(mutex_);
    texts_.push_back(com::BstrToUtf8(text) + "/" + std::to_string(id));
    return S_OK;
  }
  std::vector<std::string> Texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

struct RelayCase {
  const char* description;
  LONG code;
  LONG flag;
  LONG arg5;
  bool onExistingZone;  // the object is a zone of the site; else an id the tree does not know
  const char* sent;     // "<text>" with "#" for the object id; empty: nothing sent
};

// Names the case by its description in test listings.
void PrintTo(const RelayCase& value, std::ostream* out) {
  *out << value.description;
}

// The relay on a host of station HostStation(): a zone of address 7 below the driver node, and a
// device class of the driver's type that records the network texts the host delivers to it.
class RelayOnHost : public HostFixture {
 protected:
  virtual LONG HostStation() const { return 0; }

  void SetUp() override {
    HostFixture::SetUp();
    if (HostStation() != 0) {
      core_->Shutdown();
      host::core::HostCoreOptions options;
      options.station = HostStation();
      core_ = OpenCore(options);
      tree_ = TreeOf(core_);
    }
    zone_ = CreateChild(Node(kDriverId).Get(), 13, 7);
    deviceClass_ = com::MakeCom<ListeningClass>();
    deviceClass_->SetClassNumber(268);
    ASSERT_OK(deviceClass_->SetCore(core_->Identity()));
    core_->AttachDeviceClass(268, deviceClass_);
    relay_ = com::MakeCom<pyravex::TRubezhR3Net>();
    ASSERT_OK(relay_->InitInstance(kDriverId, HostStation(), deviceClass_->Identity()));
  }
  void TearDown() override {
    relay_.Reset();
    deviceClass_->Clear();
    deviceClass_.Reset();
    zone_.Reset();
    HostFixture::TearDown();
  }

  std::vector<std::string> Delivered() {
    EXPECT_TRUE(core_->WaitForHostThread(std::chrono::seconds(10)));
    return deviceClass_->Texts();
  }

  com::ScopedCoInitialize com_{COINIT_MULTITHREADED};
  com::ComPtr<IBSubDevice> zone_;
  com::ComPtr<ListeningClass> deviceClass_;
  com::ComPtr<pyravex::TRubezhR3Net> relay_;
};

class Relay : public RelayOnHost, public testing::WithParamInterface<RelayCase> {};

TEST_P(Relay, TurnsCommandsIntoNetworkTextsForTheInstances) {
  const RelayCase& param = GetParam();
  const LONG objectId = param.onExistingZone ? Id(zone_.Get()) : 57;
  VARIANT_BOOL handled = VARIANT_TRUE;
  ASSERT_OK(
      relay_->ExecuteCommand(objectId, param.flag, param.code, 0, param.arg5, nullptr, &handled));
  EXPECT_EQ(handled, VARIANT_FALSE) << param.description;

  std::vector<std::string> expected;
  if (*param.sent) {
    std::string text = param.sent;
    text.replace(text.find('#'), 1, std::to_string(objectId));
    expected.push_back(text + "/3");
  }
  EXPECT_EQ(Delivered(), expected) << param.description;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Relay,
    testing::Values(RelayCase{"reset fire, without looking the node up", 2, 0, 0, false, "2#"},
                    RelayCase{"reset alarm", 3, 0, 0, true, "3#"},
                    RelayCase{"state refresh", 1, 0, 0, false, "1#"},
                    RelayCase{"arm a zone", 4, 0, 0, true, "4#"},
                    RelayCase{"disarm a zone", 5, 0, 0, true, "5#"},
                    RelayCase{"arm with arg5 set", 4, 0, 1, true, ""},
                    RelayCase{"arm a node the tree does not know", 4, 0, 0, false, ""},
                    RelayCase{"states travel as the refresh the instance understands", 99, 0, 0,
                              true, "1#"},
                    RelayCase{"states for a node the tree does not know", 99, 0, 0, false, ""},
                    RelayCase{"registry request exists only on the instance", 10, 0, 0, true, ""},
                    RelayCase{"event request exists only on the instance", 12, 0, 0, true, ""},
                    RelayCase{"configuration with flag 1 opens nothing", 0, 1, 0, true, ""}));

// A host on station 5 and a zone on station 5 or 6: what the relay sends for the zone goes to the
// zone's station, which is this host or another one; resets and refreshes go to every station.
class RelayToStation : public RelayOnHost {
 protected:
  static constexpr LONG kThisStation = 5;
  static constexpr LONG kOtherStation = 6;

  LONG HostStation() const override { return kThisStation; }

  // What reached this host's device class once the relay was given `code` for the zone.
  std::vector<std::string> DeliveredHere(LONG code) {
    VARIANT_BOOL handled = VARIANT_TRUE;
    EXPECT_OK(relay_->ExecuteCommand(Id(zone_.Get()), 0, code, 0, 0, nullptr, &handled));
    return Delivered();
  }
};

TEST_F(RelayToStation, GuardAndStateCommandsGoToTheStationOfTheirNode) {
  struct Case {
    const char* description;
    LONG code;
    LONG zoneStation;
    const char* delivered;  // "<text>" with "#" for the zone's id; empty: nothing reaches this host
  };
  const Case cases[] = {
      {"arm a zone of this station", 4, kThisStation, "4#"},
      {"disarm a zone of this station", 5, kThisStation, "5#"},
      {"states of a zone of this station", 99, kThisStation, "1#"},
      {"arm a zone of another station", 4, kOtherStation, ""},
      {"disarm a zone of another station", 5, kOtherStation, ""},
      {"states of a zone of another station", 99, kOtherStation, ""},
      {"a reset goes to every station", 2, kOtherStation, "2#"},
      {"a refresh goes to every station", 1, kOtherStation, "1#"},
  };
  std::size_t before = 0;
  for (const Case& c : cases) {
    core_->SetStation(Id(zone_.Get()), c.zoneStation);
    const std::vector<std::string> texts = DeliveredHere(c.code);
    std::vector<std::string> expected;
    if (*c.delivered) {
      std::string text = c.delivered;
      text.replace(text.find('#'), 1, std::to_string(Id(zone_.Get())));
      expected.push_back(text + "/3");
    }
    EXPECT_EQ(std::vector<std::string>(texts.begin() + before, texts.end()), expected)
        << c.description;
    before = texts.size();
  }
}

using RelayConfiguration = HostFixture;

TEST_F(RelayConfiguration, FailureToOpenTheWindowPostsEvent21ForObjectZero) {
  // An empty registration store of the test's own: no configurator can be created.
  ::setenv("VELANTIS_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
  com::ScopedCoInitialize com(COINIT_MULTITHREADED);
  auto deviceClass = com::MakeCom<pyravex::TDriverClass>();
  ASSERT_OK(deviceClass->SetCore(core_->Identity()));
  auto relay = com::MakeCom<pyravex::TRubezhR3Net>();
  ASSERT_OK(relay->InitInstance(kDriverId, 0, deviceClass->Identity()));

  std::vector<LONG> codes;
  std::mutex mutex;
  auto subscription = core_->Subscribe([&](const host::core::HostChange& change) {
    if (const auto* entry = std::get_if<host::storage::JournalEntry>(&change)) {
      std::lock_guard lock(mutex);
      codes.push_back(entry->code);
      EXPECT_EQ(entry->objectId, 0);
    }
  });
  VARIANT_BOOL handled = VARIANT_TRUE;
  ASSERT_OK(relay->ExecuteCommand(kDriverId, 0, 0, 0, 0, nullptr, &handled));
  EXPECT_EQ(handled, VARIANT_FALSE);
  core_->CommitLiveWrites();
  std::lock_guard lock(mutex);
  EXPECT_EQ(codes, std::vector<LONG>{21});
  deviceClass->Clear();
  ::unsetenv("VELANTIS_REGISTRY");
}

}  // namespace
