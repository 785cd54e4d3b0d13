// The warning before an import removes nodes: its exact text, and the limit of 35 named nodes.
#include <gtest/gtest.h>

#include "tests/rubezh_import/support/ImportFixture.h"
#include "tests/rubezh_import/support/Sites.h"

namespace pyratune::import_testing {
namespace {

using notice::Answer;

// The second import asks two questions: the rename question, answered No, and the deletion
// warning, answered Cancel. Both answers are queued before that import runs, and back() is the
// warning.
class DeletionWarningTest : public ImportFixture {
 protected:
  // Imports `first`, then `second` with Rename No and Cancel; the deletion warning asked.
  notice::Question WarningBetween(const FscSite& first, const FscSite& second) {
    Import(first);
    questions_.Answer(Answer::No);
    questions_.Answer(Answer::Cancel);
    Import(second);
    EXPECT_EQ(questions_.Asked().size(), 2u);
    return questions_.Asked().back();
  }
};

TEST_F(DeletionWarningTest, NamesVanishedDevicesWithTheirAddressesAndZonesWithTheirNumbers) {
  FscSite without = BaseSite();
  // Removes the panel's first child.
  Panel(without).Children.erase(Panel(without).Children.begin());  // Дымовой 2
  without.Zones.erase(without.Zones.begin());                      // Холл

  const notice::Question warning = WarningBetween(BaseSite(), without);

  // The whole text is compared, line breaks included, so any change to wording or separators fails
  // here.
  EXPECT_EQ(warning.Text,
            "При импорте конфигурации будут удалены следующие устройства, включая дочерние:\r\n"
            "\r\nДымовой 2 (Адрес 2)"
            "\r\nЗона 1: Холл"
            "\n\n\rНажмите \"ОК\" для продолжения или \"Отмена\" для прерывания импорта");
  EXPECT_EQ(warning.Caption, "Внимание!");
  EXPECT_EQ(warning.Icon, notice::NoticeIcon::Warning);
  EXPECT_EQ(warning.Choice, notice::Buttons::OkCancel);
}

TEST_F(DeletionWarningTest, VanishedParentComesBeforeItsVanishedChildren) {
  FscSite without = BaseSite();
  // With both lists empty, every node of the first import goes. The warning lists devices, parent
  // before child, and then the zones.
  without.Devices.clear();
  without.Zones.clear();

  const notice::Question warning = WarningBetween(BaseSite(), without);

  EXPECT_NE(warning.Text.find("\r\nКанал 1 (Адрес 1)\r\nПрибор 1 (Адрес 1)\r\nДымовой 1 (Адрес 1)"
                              "\r\nДымовой 2 (Адрес 2)\r\nРеле 3 (Адрес 3)\r\nЗона 1: Холл"
                              "\r\nЗона 2: Лестница\n\n\r"),
            std::string::npos)
      << warning.Text;
}

// Obsolete is the number of panels first imported. Listed is how many are expected to be named.
struct Limit {
  int Obsolete;
  int Listed;
  const char* Rest;  // the closing line, empty when there is none
};

class DeletionLimitTest : public DeletionWarningTest,
                          public ::testing::WithParamInterface<Limit> {};

TEST_P(DeletionLimitTest, NamesAtMost35NodesAndCountsTheRest) {
  FscSite site;
  // Panels are numbered from 1, each with its own GUID, so the second import sees them as the same
  // nodes.
  for (int index = 0; index < GetParam().Obsolete; ++index)
    site.Devices.push_back(
        {kPanel, index + 1, "Прибор " + std::to_string(index + 1), TestGuid(100 + index)});

  // An empty second site leaves every panel obsolete.
  const notice::Question warning = WarningBetween(site, FscSite{});

  int listed = 0;
  // Counts each " (Адрес " in the text, one per named device. With 40 panels, 35 are named and the
  // closing line counts the other 5.
  for (std::size_t at = warning.Text.find(" (Адрес "); at != std::string::npos;
       at = warning.Text.find(" (Адрес ", at + 1))
    ++listed;
  EXPECT_EQ(listed, GetParam().Listed);
  EXPECT_NE(warning.Text.find("\r\nПрибор 35 (Адрес 35)"), std::string::npos);
  EXPECT_EQ(warning.Text.find("Прибор 36 "), std::string::npos);
  const std::string rest = GetParam().Rest;
  if (rest.empty())
    EXPECT_EQ(warning.Text.find("[и ещё"), std::string::npos);
  else
    EXPECT_NE(warning.Text.find("(Адрес 35)\r\n" + rest + "\n\n\r"), std::string::npos)
        << warning.Text;
  // Cancel leaves every panel in place.
  EXPECT_EQ(Devices().GetChildCount(), static_cast<std::size_t>(GetParam().Obsolete))
      << "cancelled: nothing removed";
}

// Each instance is named by its Obsolete count, so 35, 36 and 40.
INSTANTIATE_TEST_SUITE_P(Counts, DeletionLimitTest,
                         ::testing::Values(Limit{35, 35, ""},
                                           Limit{36, 35, "[и ещё 1 устройств/зон]"},
                                           Limit{40, 35, "[и ещё 5 устройств/зон]"}),
                         [](const auto& info) { return std::to_string(info.param.Obsolete); });

}  // namespace
}  // namespace pyratune::import_testing
