/*
 * Checks the device-type catalogue, which maps type identifiers to groups, node kinds, tree images
 * and captions. kGroups fixes each group's size, kind and image. The first test walks every entry
 * of every group through IsInTypeGroup, KindOfDevType and ImageOfDevType. Later tests check the
 * identifier format and that no identifier repeats. They also pin the fallbacks for unknown,
 * empty, lower-case or braced identifiers and for group numbers outside the table.
 */
#include "configurator/rubezh/reader/DevTypeCatalogue.h"

#include <gtest/gtest.h>

#include "common/host/NodeKinds.h"

#include <set>
#include <string>

namespace {

using namespace rubezh;

// One row per group: its number, how many identifiers TypeGroupEntries must return, and the kind
// and image every one of them must map to.
struct GroupExpectation {
  int group;
  std::size_t entries;
  std::int32_t kind;
  std::int32_t image;
};

// The catalogue's table: size, node kind and tree image of each group.
constexpr GroupExpectation kGroups[] = {
    {1, 40, 5, 5}, {2, 2, 5, 20}, {3, 7, 6, 9}, {4, 32, 10, 10}, {5, 19, 5, 35},  {6, 7, 5, 19},
    {7, 6, 5, 34}, {8, 6, 5, 33}, {9, 7, 5, 2}, {10, 48, 6, 6},  {11, 8, 10, 26}, {12, 3, 5, 19},
};

// ImageOfDevType is fed KindOfDevType's own result, so each entry is checked through the same
// chain a caller would use.
TEST(TypeCatalogue, EveryGroupGivesItsKindAndImageToEveryEntry) {
  for (const auto& expected : kGroups) {
    SCOPED_TRACE("group " + std::to_string(expected.group));
    const auto entries = TypeGroupEntries(expected.group);
    EXPECT_EQ(entries.size(), expected.entries);
    for (std::string_view id : entries) {
      SCOPED_TRACE(std::string(id));
      EXPECT_TRUE(IsInTypeGroup(id, expected.group));
      EXPECT_EQ(KindOfDevType(id), expected.kind);
      // An entry of group 4, for example, must come out with kind 10 and then image 10.
      EXPECT_EQ(ImageOfDevType(KindOfDevType(id), id), expected.image);
    }
  }
}

// Accepts 36 characters: 32 upper-case hex digits plus dashes at offsets 8, 13, 18 and 23. Braces,
// lower-case digits and any other length fail.
bool IsUpperCaseBracelessGuid(std::string_view id) {
  if (id.size() != 36)
    return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
      return false;
  }
  return true;
}

// Matches by prefix only, so any name starting with RVI_ or Trassir_ is accepted here. ExtServer
// must match exactly.
bool IsPlainTypeName(std::string_view id) {
  return id.starts_with("RVI_") || id.starts_with("Trassir_") || id == "ExtServer";
}

TEST(TypeCatalogue, EntriesAreUniqueUpperCaseGuidsOrPlainNames) {
  std::set<std::string_view> seen;
  // Runs up to kTypeGroupCount, not over kGroups, so a group added to the catalogue but missing
  // from kGroups still has its identifiers checked.
  for (int group = 1; group <= kTypeGroupCount; ++group) {
    for (std::string_view id : TypeGroupEntries(group)) {
      const std::string text(id);
      EXPECT_TRUE(IsUpperCaseBracelessGuid(id) || IsPlainTypeName(id)) << text;
      // insert(...).second is false for an identifier already seen, whether it came from another
      // group or from the same one.
      EXPECT_TRUE(seen.insert(id).second) << text << " is in two groups";
    }
  }
  // 185 is the sum of kGroups' sizes: 40+2+7+32+19+7+6+6+7+48+8+3.
  EXPECT_EQ(seen.size(), 185u);
}

TEST(TypeCatalogue, FixedRoleTypesSitWhereTheReaderExpectsThem) {
  for (int group = 1; group <= kTypeGroupCount; ++group)
    EXPECT_FALSE(IsInTypeGroup(kContainerTypeId, group)) << "the container is in no group";
  for (std::string_view skipped : kSkippedTypeIds)
    EXPECT_TRUE(IsInTypeGroup(skipped, 5));
  EXPECT_TRUE(IsInTypeGroup(kIndicatorTypeId, 5));
}

struct TypeCase {
  const char* description;
  std::string typeId;
  std::int32_t kind;   // KindOfDevType
  std::int32_t image;  // ImageOfDevType(kind, typeId)
};

// Anything not matched exactly falls back to kind 5 and image 5. That covers the lower-case and
// braced forms of a real entry, a prefix of an entry, the all-zero identifier, the empty string
// and the container.
TEST(TypeCatalogue, ClassifiesIdentifiersExactly) {
  const TypeCase cases[] = {
      {"plain name in group 9", "RVI_Camera", 5, 2},
      {"plain name in group 11", "ExtServer", 10, 26},
      {"input of group 10", "4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D", 6, 6},
      {"lower case matches nothing", "4ac772de-7a55-4cf3-bdd7-15bf93ecd04d", 5, 5},
      {"braces are not stripped here", "{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}", 5, 5},
      {"indicator panel", "E486745F-6130-4027-9C01-465DE5415BBF", 5, 35},
      {"input of group 3", "DDF5F0F4-7942-4D3D-BA96-CEEAA40B550E", 6, 9},
      {"output of group 4", "FD76C384-EBA4-4154-ABE7-5AFF182EE524", 10, 10},
      {"container is a plain device", "F8340ECE-C950-498D-88CD-DCBABBC604F3", 5, 5},
      {"unknown identifier", "00000000-0000-0000-0000-000000000000", 5, 5},
      {"prefix of an entry is no entry", "RVI_Cam", 5, 5},
      {"empty identifier", "", 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(KindOfDevType(c.typeId), c.kind);
    EXPECT_EQ(ImageOfDevType(c.kind, c.typeId), c.image);
  }
}

struct ImageCase {
  const char* description;
  std::int32_t kind;
  std::string typeId;
  std::int32_t image;
};

// The kind is consulted before the identifier. A zone gives 13 and the settings node 0 whatever
// the identifier. List and unknown kinds give 5. A device kind with a group-4 identifier still
// takes group 4's image, 10.
TEST(TypeCatalogue, ImageDependsOnKindFirst) {
  const std::string groupFour = "4A60242A-572E-41A8-8B87-2FE6B6DC4ACE";
  const ImageCase cases[] = {
      {"zone with any identifier", host::node_kind::kZone, groupFour, 13},
      {"zone without identifier", host::node_kind::kZone, "", 13},
      {"settings node", host::node_kind::kDriverSettings, "", 0},
      {"list node ignores the identifier", host::node_kind::kList, groupFour, 5},
      {"unknown kind", 0, groupFour, 5},
      {"input without identifier", host::node_kind::kInput, "", 5},
      {"device kind with an output's identifier takes the group image", host::node_kind::kDevice,
       groupFour, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ImageOfDevType(c.kind, c.typeId), c.image);
  }
}

struct CaptionCase {
  std::int32_t kind;
  bool plural;
  std::string_view caption;
};

// Inputs and outputs have no separate plural form. The list kind borrows the devices' plural, and
// an unknown kind falls back to the device singular.
TEST(TypeCatalogue, KindCaptions) {
  const CaptionCase cases[] = {
      {host::node_kind::kInput, false, "Вход"},
      {host::node_kind::kInput, true, "Вход"},
      {host::node_kind::kOutput, true, "Выход"},
      {host::node_kind::kZone, false, "Зона"},
      {host::node_kind::kZone, true, "Зоны"},
      {host::node_kind::kDriverSettings, true, "Настройки"},
      {host::node_kind::kDevice, false, "Прибор"},
      {host::node_kind::kDevice, true, "Приборы"},
      {host::node_kind::kList, true, "Приборы"},
      {0, false, "Прибор"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.plural ? " plural" : " singular"));
    EXPECT_EQ(KindCaption(c.kind, c.plural), c.caption);
  }
}

TEST(TypeCatalogue, GroupNumbersOutsideTheCatalogueHoldNothing) {
  // Group numbers 0 and 13 are outside the catalogue, so they return no entries and contain
  // nothing.
  EXPECT_TRUE(TypeGroupEntries(0).empty());
  EXPECT_TRUE(TypeGroupEntries(13).empty());
  EXPECT_FALSE(IsInTypeGroup("RVI_Camera", 0));
  EXPECT_FALSE(IsInTypeGroup("RVI_Camera", 13));
  // Group 8 is a real group, but RVI_Camera belongs to group 9, so membership is also checked
  // against the exact group.
  EXPECT_FALSE(IsInTypeGroup("RVI_Camera", 8));
}

}  // namespace
