// Zones: their parameter documents, sorting and the devices that declare membership.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host/NodeKinds.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "tests/rubezh_reader/ReaderTestSupport.h"

namespace {

using namespace rubezh;
using namespace rubezh::testing;
using Strings = std::vector<std::string>;

// Checks zone reading: the parameter document built from a zone's attributes and param children,
// which zone numbers are skipped, sorting by number, and how inZ elements inside devices link
// device records into each zone's ZoneDevices. Zones and devices come from the same ReadCp1251
// read, and a link is made only to a zone already read, matched by its idx rather than its number.
TEST(ReadZone, BuildsTheParameterDocumentInOrder) {
  const ReadOutcome read = ReadCp1251(
      "<config><zone no=\"4\" idx=\"13\" name=\"Касса №1\" desc=\"Тревожная кнопка\">"
      "<param name=\"ZoneType\" value=\"1\"/><param name=\"GuardZoneType\" value=\"2\"/>"
      "<param name=\"Delay\" value=\"\"/><param name=\"Своё\" value=\"x\"/>"
      "<note name=\"ZoneType\"/></zone></config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Zones.size(), 1u);
  const TRubezhConfig& zone = *read.Zones[0];
  EXPECT_EQ(zone.Address, 4);
  EXPECT_EQ(zone.Kind, host::node_kind::kZone);
  EXPECT_EQ(zone.Guid, "");
  // ZoneType 1 becomes a visible "Назначение зоны" of "Охранная" and GuardZoneType 2 a visible
  // "Вид зоны"; the empty Delay adds nothing, the untranslated "Своё" stays raw and hidden, and
  // the note element is ignored. idx and name are hidden, desc is visible.
  EXPECT_EQ(ParamsOf(zone), (std::vector<Param>{
                                {"Индекс", "13", false},
                                {"Название", "Касса №1", false},
                                {"Описание", "Тревожная кнопка", true},
                                {"Назначение зоны", "Охранная", true},
                                {"Вид зоны", "С задержкой входа/выхода", true},
                                {"Своё", "x", false},
                            }));
  EXPECT_TRUE(read.Devices.empty());
}

TEST(ReadZone, KeepsTheIndexAsWrittenAndSkipsBadNumbers) {
  const ReadOutcome read = ReadCp1251(
      "<config><zone no=\"0\" idx=\"1\"/><zone no=\"-2\" idx=\"2\"/><zone idx=\"3\"/>"
      "<zone no=\"7\" idx=\"\"/><zone no=\"3\" idx=\"ab\"/></config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  // Numbers 0, -2 and a missing no are skipped; 7 and 3 survive, sorted to 3 then 7, and idx is
  // kept as text even when empty or "ab".
  ASSERT_EQ(read.Zones.size(), 2u);
  EXPECT_EQ(read.Zones[0]->Address, 3);
  EXPECT_EQ(ParamsOf(*read.Zones[0]), (std::vector<Param>{{"Индекс", "ab", false}}));
  EXPECT_EQ(ParamsOf(*read.Zones[1]), (std::vector<Param>{{"Индекс", "", false}}));
}

TEST(ReadZone, SortsByNumber) {
  const ReadOutcome read = ReadCp1251(
      "<config><zone no=\"12\" idx=\"1\"/><zone no=\"2\" idx=\"2\"/><zone no=\"7\" idx=\"3\"/>"
      "</config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  std::vector<int> numbers;
  for (const auto& zone : read.Zones)
    numbers.push_back(zone->Address);
  // Read in the order 12, 2, 7 and returned ascending.
  EXPECT_EQ(numbers, (std::vector<int>{2, 7, 12}));
}

TEST(ZoneLink, DevicesJoinZonesReadBeforeThemByIndex) {
  // Zone 1 has the index 10 and zone 2 the index 11; "inZ" names the index, not the number.
  const ReadOutcome read = ReadCp1251(WithTypes(
      "<zone no=\"2\" idx=\"11\" name=\"Лестница\"/>"
      "<zone no=\"1\" idx=\"10\" name=\"Холл\"/>"
      "<dev drv=\"1\" addr=\"1\" name=\"P\">"
      "<dev drv=\"3\" addr=\"1\" name=\"D1\"><inZ idz=\"10\"/></dev>"
      "<dev drv=\"3\" addr=\"2\" name=\"D2\"><inZ idz=\"10\"/><inZ idz=\"11\"/><inZ/></dev>"
      "<dev drv=\"3\" addr=\"3\" name=\"D3\"><inZ idz=\"10\"/><inZ idz=\"10\"/></dev>"
      "<dev drv=\"3\" addr=\"4\" name=\"D4\"><inZ idz=\"1\"/><inZ idz=\"12\"/></dev>"
      "<inZ idz=\"11\"/></dev>"
      "<zone no=\"3\" idx=\"12\" name=\"Поздняя\"/>"
      "<dev drv=\"3\" addr=\"5\" name=\"D5\"><inZ idz=\"12\"/></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Zones.size(), 3u);
  // Zones are sorted by number, so Zones[0] is index 10. Links follow the order in which inZ
  // elements are read: D1, D2, then D3 twice; D2's inZ without idz adds nothing.
  EXPECT_EQ(Names(read.Zones[0]->ZoneDevices), (Strings{"D1", "D2", "D3", "D3"}))
      << "zone 1 (index 10); a repeated inZ links twice";
  EXPECT_EQ(Names(read.Zones[1]->ZoneDevices), (Strings{"D2", "P"}))
      << "zone 2 (index 11); the panel's own inZ follows its children's";
  // D4's idz 1 is a zone number, not an index, so it matches no zone either.
  EXPECT_EQ(Names(read.Zones[2]->ZoneDevices), (Strings{"D5"}))
      << "zone 3 was declared after D4, so D4's inZ links nothing";
  for (const auto& zone : read.Zones)
    for (const TRubezhConfig* device : zone->ZoneDevices)
      EXPECT_NE(device->Kind, host::node_kind::kZone) << "members are device records";
}

TEST(ZoneLink, LinksToTheRecordsTheCallerOwns) {
  const ReadOutcome read = ReadCp1251(
      WithTypes("<zone no=\"1\" idx=\"10\"/><dev drv=\"3\" addr=\"1\"><inZ idz=\"10\"/></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Zones.at(0)->ZoneDevices.size(), 1u);
  // Members point at the very records held in Devices.
  EXPECT_EQ(read.Zones[0]->ZoneDevices[0], read.Devices.at(0).get());
}

TEST(ZoneLink, ContainerMembershipIsNotImported) {
  const ReadOutcome read =
      ReadCp1251(WithTypes("<zone no=\"1\" idx=\"10\"/><dev drv=\"0\" addr=\"0\"><inZ idz=\"10\"/>"
                           "<dev drv=\"1\" addr=\"1\" name=\"P\"/></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  // The inZ of a drv 0 container links nothing, and its child P joins no zone.
  EXPECT_TRUE(read.Zones.at(0)->ZoneDevices.empty());
}

}  // namespace
