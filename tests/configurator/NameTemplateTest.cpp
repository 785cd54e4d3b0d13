/*
 * Tests the name-template helpers. Expand turns an address into the decimal of its low sixteen
 * bits, zero-padded to a width. ExpandNameTemplate replaces the placeholders %A#n, %OA#n, %ODA#n
 * and %ODA2#n with the own, parent's, owner device's and owner's owner's address, each padded to
 * the digit n. FormatName takes those addresses from a node's relatives and feeds them to the
 * expansion. Text that does not form a complete, known placeholder with a value is copied as it
 * stands.
 */
#include <gtest/gtest.h>

#include "configurator/framework/NameTemplate.h"
#include "configurator/framework/TDeviceNodeData.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestNodes.h"

namespace pyratune {
namespace {

struct ExpandCase {
  const char* Description;
  LONG Value;
  int Width;
  const char* Expected;
};

class ExpandTest : public ::testing::TestWithParam<ExpandCase> {};

// A negative value or one above 65535 is reduced to 0..65535 before formatting; the width pads but
// never cuts.
TEST_P(ExpandTest, GivesTheSixteenBitDecimalPaddedToTheWidth) {
  EXPECT_EQ(Expand(GetParam().Value, GetParam().Width), GetParam().Expected)
      << GetParam().Description;
}

// 70000 - 65536 = 4464, padded to five digits as "04464"; 65537 wraps to 1 and -1 to 65535.
INSTANTIATE_TEST_SUITE_P(
    Values, ExpandTest,
    ::testing::Values(ExpandCase{"padded to three", 7, 3, "007"},
                      ExpandCase{"longer than the width is not cut", 12, 1, "12"},
                      ExpandCase{"width zero", 5, 0, "5"}, ExpandCase{"zero padded", 0, 2, "00"},
                      ExpandCase{"largest sixteen-bit value", 65535, 6, "065535"},
                      ExpandCase{"above 65535 wraps", 65537, 1, "1"},
                      ExpandCase{"70000 wraps to 4464", 70000, 5, "04464"},
                      ExpandCase{"minus one is 65535", -1, 1, "65535"}),
    testing_support::ByDescription());

struct TemplateCase {
  const char* Description;
  const char* Template;
  // Values fill, in order, the owner's owner, owner device, parent and own address; std::nullopt
  // marks a relative that does not exist.
  TNamePlaceholders Values;
  const char* Expected;
};

// Owner's owner 2, owner 4, parent 9, own address 7.
TNamePlaceholders Full() {
  return {2, 4, 9, 7};
}
// Only the parent's address 9 and the own address 7 are known; both owner placeholders have no
// value.
TNamePlaceholders WithoutOwners() {
  return {std::nullopt, std::nullopt, 9, 7};
}

class ExpandNameTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(ExpandNameTemplateTest, ExpandsPlaceholdersFollowedByAWidthDigit) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(ExpandNameTemplate(c.Template, c.Values), c.Expected) << c.Description;
}

// "%ODA2#1" gives 2 from the owner's owner, not 4 from the owner. In "%%A#2" the first % has no
// placeholder after it, so it is copied and the second starts "%A#2", giving "%07". A placeholder
// whose value is std::nullopt, or with no digit after the #, stays as written.
INSTANTIATE_TEST_SUITE_P(
    Templates, ExpandNameTemplateTest,
    ::testing::Values(
        TemplateCase{"no placeholder is copied", "Прибор", Full(), "Прибор"},
        TemplateCase{"empty template", "", Full(), ""},
        TemplateCase{"own address", "Прибор %A#3", Full(), "Прибор 007"},
        TemplateCase{"parent's address", "%OA#2-%A#1", Full(), "09-7"},
        TemplateCase{"owner device's address", "Шлейф %ODA#2.%A#3", Full(), "Шлейф 04.007"},
        TemplateCase{"owner's owner wins over owner", "%ODA2#1", Full(), "2"},
        TemplateCase{"a % at the end stays", "Прибор %", Full(), "Прибор %"},
        TemplateCase{"a placeholder without digit at the end stays", "Прибор %A#", Full(),
                     "Прибор %A#"},
        TemplateCase{"a placeholder followed by a letter stays", "%A#x", Full(), "%A#x"},
        TemplateCase{"an unknown placeholder stays", "%B#2 %A#2", Full(), "%B#2 07"},
        TemplateCase{"a doubled % keeps the first", "%%A#2", Full(), "%07"},
        TemplateCase{"a missing owner keeps its placeholder", "Шлейф %ODA#2.%A#3", WithoutOwners(),
                     "Шлейф %ODA#2.007"},
        TemplateCase{"a missing owner's owner keeps its placeholder", "%ODA2#1/%OA#1",
                     WithoutOwners(), "%ODA2#1/9"},
        TemplateCase{"a missing parent keeps its placeholder", "%OA#1",
                     TNamePlaceholders{std::nullopt, std::nullopt, std::nullopt, 7}, "%OA#1"}),
    testing_support::ByDescription());

// FormatName takes the placeholders' values from the node's own relatives.
class FormatNameTest : public testing_support::ConfiguratorTest {};

TEST_F(FormatNameTest, AddressArgumentStandsForTheNodeUnlessNegative) {
  const auto root = testing_support::TTestRoot::New();
  testing_support::TTestList& list =
      *static_cast<testing_support::TTestDriver*>(root->GetChild(0))->List;
  // The device is created at address 3, so its own address in the template becomes "03".
  auto* device = testing_support::TTestDevice::Class.CreateAddressed(nullptr, &list, true, 3);
  device->NameTemplate = "%ODA#1:%OA#1:%A#2";
  // A list's owner device is its parent (the driver, address 0 here); the device's is the list's.
  list.Address = 6;
  // With -1 the node's own address is used. The driver is the owner device at address 0 and the
  // list is the parent at address 6, giving "0:6:03".
  EXPECT_EQ(device->FormatName(-1), "0:6:03");
  // A non-negative argument replaces only the own address; the relatives' addresses are unchanged.
  EXPECT_EQ(device->FormatName(12), "0:6:12");
  // Neither FormatName nor the later change of NameTemplate renames the device; Name keeps the
  // text it got at creation.
  EXPECT_EQ(device->Name, "Устройство 03");
}

}  // namespace
}  // namespace pyratune
