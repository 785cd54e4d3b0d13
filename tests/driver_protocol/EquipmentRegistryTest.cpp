/*
 * Checks that an equipment registry keeps its device and zone lists exactly as given, duplicates
 * included, and that each lookup scans one list in order and returns a pointer to the first item
 * whose text matches exactly, or null. MakeRegistry builds the fixture anew for each test, so the
 * tests share no state.
 */
#include "driver/protocol/EquipmentRegistry.h"

#include <gtest/gtest.h>

namespace pyravex {
namespace {

// Devices 10 and 12 share UID-A, and devices 11 and 13 share the short address 1\2, so the
// first-match rule shows in the results; the zone list repeats number 7 for objects 20 and 22.
EquipmentRegistry MakeRegistry() {
  return EquipmentRegistry(
      {
          TDevItem("UID-A", "TYPE-1", 10, "1\\1"), TDevItem("UID-B", "TYPE-2", 11, "1\\2"),
          TDevItem("UID-A", "TYPE-3", 12, "1\\3"),  // the same UID again
          TDevItem("UID-C", "TYPE-1", 13, "1\\2"),  // the same short address again
      },
      {
          TDevItem("7", "zone", 20, "7"),
          TDevItem("12", "zone", 21, "12"),
          TDevItem("7", "zone", 22, "7"),
      });
}

TEST(EquipmentRegistryTest, ListsKeepWalkOrder) {
  const EquipmentRegistry registry = MakeRegistry();
  ASSERT_EQ(registry.DeviceItems().size(), 4u);
  ASSERT_EQ(registry.ZoneItems().size(), 3u);
  EXPECT_EQ(registry.DeviceItems()[2].ObjectId, 12);
  EXPECT_EQ(registry.ZoneItems()[1].ObjectId, 21);
}

TEST(EquipmentRegistryTest, LookUpsAnswerTheFirstMatchInListOrder) {
  const EquipmentRegistry registry = MakeRegistry();
  struct Case {
    const char* Description;
    const TDevItem* Found;
    LONG ObjectId;  // 0: none expected
  };
  const Case cases[] = {
      {"device by UID, first of two", registry.FindDevice("UID-A"), 10},
      {"device by UID", registry.FindDevice("UID-C"), 13},
      {"device UID compared case-sensitively", registry.FindDevice("uid-a"), 0},
      {"device UID with braces is another text", registry.FindDevice("{UID-A}"), 0},
      {"device by short address, first of two", registry.FindDeviceByShortAddress("1\\2"), 11},
      {"unknown short address", registry.FindDeviceByShortAddress("2\\1"), 0},
      {"zone by number, first of two", registry.FindZone("7"), 20},
      {"zone by number", registry.FindZone("12"), 21},
      {"zone number with braces kept", registry.FindZone("{7}"), 0},
      {"zone number with a leading zero", registry.FindZone("07"), 0},
      {"a device UID is no zone", registry.FindZone("UID-A"), 0},
  };
  // A null pointer is the only way a lookup reports no match, so an ObjectId of 0 selects the null
  // check; ASSERT_NE ends the case before Found is dereferenced.
  for (const Case& c : cases) {
    if (c.ObjectId == 0) {
      EXPECT_EQ(c.Found, nullptr) << c.Description;
    } else {
      ASSERT_NE(c.Found, nullptr) << c.Description;
      EXPECT_EQ(c.Found->ObjectId, c.ObjectId) << c.Description;
    }
  }
}

TEST(EquipmentRegistryTest, EmptyRegistryFindsNothing) {
  const EquipmentRegistry registry;
  EXPECT_TRUE(registry.DeviceItems().empty());
  EXPECT_EQ(registry.FindDevice(""), nullptr);
  EXPECT_EQ(registry.FindZone(""), nullptr);
}

}  // namespace
}  // namespace pyravex
