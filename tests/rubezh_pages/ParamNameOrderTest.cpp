/*
 * Checks ParamNameBefore as a strict order over parameter names. Each case is tested in both
 * directions, so a pair of equal names fails. The cases pin Latin letters folded to small,
 * Cyrillic case kept with capitals first, digits and Latin before Cyrillic, and yo before a. A
 * separate test pins Latin case-only differences as equal, both for ParamNameBefore and for
 * ParamNameKey.
 */
#include <gtest/gtest.h>

#include "configurator/rubezh/pages/ParamNameOrder.h"
#include "tests/configurator/support/CaseName.h"

namespace pyratune {
namespace {

struct OrderCase {
  const char* Description;
  const char* First;
  const char* Second;
};

class ParamNameOrder : public ::testing::TestWithParam<OrderCase> {};

// First goes before Second, and never the other way round.
TEST_P(ParamNameOrder, PutsTheFirstNameBeforeTheSecond) {
  const OrderCase& c = GetParam();
  EXPECT_TRUE(ParamNameBefore(c.First, c.Second));
  // The reverse check shows the order is antisymmetric, not merely "not after".
  EXPECT_FALSE(ParamNameBefore(c.Second, c.First));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ParamNameOrder,
    ::testing::Values(OrderCase{"Cyrillic by alphabet", "Адрес", "Версия БД"},
                      OrderCase{"a prefix before the longer name", "Адрес", "Адрес линии"},
                      OrderCase{"Cyrillic capitals before small letters", "Яблоко", "адрес"},
                      OrderCase{"Latin capitals count as small letters", "alpha", "Zeta"},
                      OrderCase{"Latin before Cyrillic", "Zeta", "Адрес"},
                      OrderCase{"digits before letters", "2 шлейф", "Адрес"},
                      OrderCase{"underscore before a Latin capital taken as small", "_x", "GUID"},
                      OrderCase{"capital yo before capital a in windows-1251", "Ёмкость", "Адрес"},
                      OrderCase{"small yo before small a in windows-1251", "ёмкость", "адрес"}),
    testing_support::ByDescription());

// Neither direction is before the other, so the sort treats these names as the same; the key
// comparison confirms it, while Cyrillic case stays distinct.
TEST(ParamNameOrderEquality, NamesDifferingOnlyInLatinCaseAreEqual) {
  EXPECT_FALSE(ParamNameBefore("GUID", "guid"));
  EXPECT_FALSE(ParamNameBefore("guid", "GUID"));
  EXPECT_EQ(ParamNameKey("GUID типа прибора"), ParamNameKey("guid типа прибора"));
  EXPECT_NE(ParamNameKey("Адрес"), ParamNameKey("адрес")) << "Cyrillic keeps its case";
}

}  // namespace
}  // namespace pyratune
