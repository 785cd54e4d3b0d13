// The simulated site read from FireSec configuration files, and the state vocabulary invented for
// its equipment types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerTestSupport.h"
#include "peer/DefaultSite.h"
#include "peer/SiteLoader.h"
#include "peer/StateCatalog.h"
#include "testing/Files.h"
#include "testing/TempFolder.h"

namespace {

// Lists a type's state codes in catalog order, marking with * those whose AffectChildren flag is
// set.
std::vector<std::string> Codes(const peer::StateCatalog& catalog, const std::string& type) {
  std::vector<std::string> codes;
  for (const peer::StateDefinition& state : catalog.StatesOf(type))
    codes.push_back(state.Code + (state.AffectChildren ? "*" : ""));
  return codes;
}

TEST(PeerSite, TheBuiltInSiteIsTheSampleFile) {
  const peer::Site site = peer::DefaultSite();
  // The built-in site is parsed from this text, which must match the sample file byte for byte.
  EXPECT_EQ(peer::DefaultSiteConfig(),
            pyravex::testkit::ReadFile(PEER_SAMPLES_DIR "/firesec-sim-default.fsc"));
  const struct {
    std::string shortAddress;
    std::string uidEnd;
    int kind;
    std::vector<int> zones;
  } expected[] = {
      {"0", "01", 5, {}},     {"0\\0", "02", 6, {1}}, {"0\\1", "03", 6, {1}},
      {"0\\2", "04", 6, {2}}, {"0\\3", "05", 6, {3}}, {"0\\4", "06", 10, {2}},
  };
  ASSERT_EQ(site.Devices.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const peer::SiteDevice& device = site.Devices[i];
    SCOPED_TRACE(device.ShortAddress);
    EXPECT_EQ(device.ShortAddress, expected[i].shortAddress);
    // All six UIDs share one prefix and differ only in their last two digits.
    EXPECT_EQ(device.Uid, "3F2A0001-5C1E-4B7A-9D00-0000000000" + expected[i].uidEnd);
    EXPECT_EQ(device.Kind, expected[i].kind);
    // Zones holds indices into site.Zones, mapped here to zone numbers for comparison.
    std::vector<int> zones;
    for (std::size_t zone : device.Zones)
      zones.push_back(site.Zones[zone].Number);
    EXPECT_EQ(zones, expected[i].zones);
  }
  ASSERT_EQ(site.Zones.size(), 3u);
  EXPECT_EQ(site.Zones[0].Name, "Коридор 1 этажа");
  EXPECT_FALSE(site.Zones[0].GuardZone);
  EXPECT_FALSE(site.Zones[1].GuardZone);
  EXPECT_TRUE(site.Zones[2].GuardZone);
}

// Short addresses number the panels from 0 by their order under the container, not by addr. Their
// children are numbered the same way below them, and the container itself is not a site device.
TEST(PeerSite, ReadsAnyConfigurationFileAsTheDriverWillSeeIt) {
  // A computer container, a device without UID, a device whose UID comes from a property, a zone
  // without purpose (a fire zone) and a guard zone.
  const peer::Site site = peer::LoadSiteData(R"(<?xml version="1.0" encoding="utf-8"?>
<config>
  <drv idx="0" name="Компьютер" id="{F8340ECE-C950-498D-88CD-DCBABBC604F3}"/>
  <drv idx="1" name="Прибор" id="{02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C}"/>
  <drv idx="2" name="Извещатель" id="{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}"/>
  <zone no="5" idx="1" name="Зона без назначения"/>
  <zone no="6" idx="2"><param name="ZoneType" value="1"/></zone>
  <dev drv="0" addr="0">
    <dev drv="1" addr="1" guid="{AAAAAAAA-0000-0000-0000-000000000001}">
      <dev drv="2" addr="1"><inZ idz="1"/></dev>
      <dev drv="2" addr="2"><prop name="INT$DEV_GUID" value="{BBBBBBBB-0000-0000-0000-000000000002}"/><inZ idz="2"/></dev>
    </dev>
    <dev drv="1" addr="2" guid="AAAAAAAA-0000-0000-0000-000000000003"/>
  </dev>
</config>)");
  // A UID comes from the guid attribute or the INT$DEV_GUID property, braces removed, and is empty
  // when neither is present. A guid without braces is kept as given.
  std::vector<std::string> devices;
  for (const peer::SiteDevice& device : site.Devices)
    devices.push_back(device.ShortAddress + "=" + device.Uid +
                      (device.HasChildren ? " parent" : ""));
  EXPECT_EQ(devices, (std::vector<std::string>{"0=AAAAAAAA-0000-0000-0000-000000000001 parent",
                                               "0\\0=", "0\\1=BBBBBBBB-0000-0000-0000-000000000002",
                                               "1=AAAAAAAA-0000-0000-0000-000000000003"}));
  // The zone without a ZoneType parameter is the fire zone; the one with it is the guard zone.
  ASSERT_EQ(site.Zones.size(), 2u);
  EXPECT_FALSE(site.Zones[0].GuardZone);
  EXPECT_TRUE(site.Zones[1].GuardZone);
  // FindDevice accepts either a braced UID or a short address and returns the device's index. An
  // empty name finds nothing.
  EXPECT_EQ(site.FindDevice("{BBBBBBBB-0000-0000-0000-000000000002}"), 2u);
  EXPECT_EQ(site.FindDevice("0\\1"), 2u);
  EXPECT_FALSE(site.FindDevice(""));

  // The detector type is in a guard zone through one device, so the type can be on guard; the
  // panel type has devices below it, so its lost connection takes them along.
  const peer::StateCatalog catalog(site);
  EXPECT_EQ(Codes(catalog, "02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C"),
            (std::vector<std::string>{"Norm", "Fire", "Alarm", "Failure", "ConnectionLost*",
                                      "Attention"}));
  EXPECT_EQ(Codes(catalog, "4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D"),
            (std::vector<std::string>{"Norm", "OnGuard", "Fire", "Alarm", "Failure",
                                      "ConnectionLost", "Attention"}));
  EXPECT_EQ(catalog.Types().size(), 2u) << "the container type has no devices on the site";
}

TEST(PeerSite, AFileThatIsNotAConfigurationIsRefusedWithItsName) {
  pyravex::testkit::TempFolder dir;
  const auto path = dir / "broken.fsc";
  pyravex::testkit::WriteFile(path, "<notconfig/>");
  try {
    peer::LoadSiteFile(path);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
  // A drv that is not a number is refused as well, even through LoadSiteData with no file name to
  // report.
  EXPECT_THROW(peer::LoadSiteData("<config><dev drv=\"x\"/></config>"), std::runtime_error);
}

}  // namespace
