// The device page on Rubezh items read from the host: the parameter list, the group members, the
// name with its balloon, leaving with an empty name, and applying the name to the node and the
// host.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "common/host/HostNodes.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/controls/BalloonHint.h"
#include "configurator/framework/controls/TBalloonWindow.h"
#include "configurator/rubezh/pages/GroupChildListDelegate.h"
#include "configurator/rubezh/pages/TFormRubezhDevice.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/rubezh_pages/RubezhPageTest.h"

namespace pyratune {
namespace {

using testing_support::RecordedNotices;
using testing_support::RetypeText;
using testing_support::TypeText;

// The rows of the parameter list as "name=value".
std::vector<std::string> Rows(const QTableWidget& list) {
  // Reads columns 0 and 1 of each row, in table order; both items must exist.
  std::vector<std::string> rows;
  for (int row = 0; row < list.rowCount(); ++row)
    rows.push_back((list.item(row, 0)->text() + u'=' + list.item(row, 1)->text()).toStdString());
  return rows;
}

std::vector<std::string> Items(const QListWidget& list) {
  std::vector<std::string> items;
  for (int row = 0; row < list.count(); ++row)
    items.push_back(list.item(row)->text().toStdString());
  return items;
}

// Whether the members sheet is visible, looked up by its tab index in the page control.
bool ChildTabShown(const TFormRubezhDevice& page) {
  return page.ParamsPageControl().isTabVisible(page.ParamsPageControl().indexOf(&page.ChildTab()));
}

class DevicePageTest : public testing_support::RubezhPageTest {
 protected:
  // Opens the device page on the device at `index` below the driver's device list.
  std::unique_ptr<TFormRubezhDevice> OpenDevicePage(std::size_t index = 0) {
    return OpenOn<TFormRubezhDevice>({&Device(index)});
  }
};

// The expectations show that hidden entries, entries with an empty value and entries with an empty
// name are dropped. The rest are ordered by parameter name: Latin before Cyrillic, with Latin
// capitals taken as small, so "Alpha" comes before "zeta".
TEST_F(DevicePageTest, ShowsNameAddressAndTheVisibleParametersSortedByName) {
  rubezh::ParamDocument params;
  params.Add("Версия БД", "12", true);
  params.Add("GUID", "{0A}", false);
  params.Add("Название типа устройства", "ИП 212-64", true);
  params.Add("zeta", "1", true);
  params.Add("Адрес", "17", true);
  params.Add("Скрытый", "x", false);
  params.Add("Без значения", "", true);
  params.Add("", "без имени", true);
  params.Add("Alpha", "2", true);
  AddHostDevice(17, "Извещатель в холле", params);
  Open();

  const auto page = OpenDevicePage();

  EXPECT_EQ(page->edName().text(), QStringLiteral("Извещатель в холле"));
  EXPECT_EQ(page->AddrLabel().text(), QStringLiteral("17"));
  // Five of the nine entries remain: the two hidden ones and the two with an empty name or value
  // are missing.
  EXPECT_EQ(Rows(page->ParamList()),
            (std::vector<std::string>{"Alpha=2", "zeta=1", "Адрес=17", "Версия БД=12",
                                      "Название типа устройства=ИП 212-64"}));
  EXPECT_EQ(page->ParamList().horizontalHeaderItem(0)->text(), QStringLiteral("Параметр"));
  EXPECT_EQ(page->ParamList().horizontalHeaderItem(1)->text(), QStringLiteral("Значение"));
  EXPECT_EQ(page->ParamList().editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The page is loaded on the first device and then switched to the second; none of the first
// device's rows may remain.
TEST_F(DevicePageTest, ReusedForAnotherNodeShowsOnlyThatNodesParameters) {
  rubezh::ParamDocument first;
  first.Add("Адрес", "1", true);
  first.Add("Версия БД", "3", true);
  AddHostDevice(1, "Первый", first);
  rubezh::ParamDocument second;
  second.Add("Описание", "второй", true);
  AddHostDevice(2, "Второй", second);
  Open();
  const auto page = OpenDevicePage(0);

  // Device(1) is the second device added, so the page must reload its name, its address 2 and its
  // single parameter.
  page->SetNodes(NodesOf({&Device(1)}), {});

  EXPECT_EQ(page->edName().text(), QStringLiteral("Второй"));
  EXPECT_EQ(page->AddrLabel().text(), QStringLiteral("2"));
  EXPECT_EQ(Rows(page->ParamList()), (std::vector<std::string>{"Описание=второй"}));
}

// Zone B is joined before zone A, and the list expects B then A: the host's member order, not name
// or address order.
TEST_F(DevicePageTest, ListsTheGroupMembersFromTheHostInTheirOrder) {
  rubezh::ParamDocument params;
  params.Add("Индикатор состояния", "Зоны", true);
  // The device also has an indicator entry "9" in zone mode, but it must not appear because
  // members exist.
  const auto device = AddHostDevice(1, "Прибор", params, "9\r\n");
  const auto zoneA = AddHostZone(1, "Зона у входа");
  const auto zoneB = AddHostZone(2, "Зона в холле");
  host::JoinMemberList(*zoneB.Get(), 1, *device.Get());
  host::JoinMemberList(*zoneA.Get(), 1, *device.Get());
  Open();

  const auto page = OpenDevicePage();

  EXPECT_EQ(Items(page->GroupChildList()),
            (std::vector<std::string>{"Зона в холле", "Зона у входа"}))
      << "members come first; the indicator entries are not shown then";
  EXPECT_TRUE(ChildTabShown(*page));
  EXPECT_EQ(page->ParamsPageControl().tabText(page->ParamsPageControl().indexOf(&page->ChildTab())),
            QStringLiteral("Состав группы"));
}

// One case of the members list. Indicators holds the raw indicator text, with CRLF after each
// entry.
struct MembersCase {
  const char* Description;
  const char* IndicatorMode;  // null: the document has no such parameter
  const char* Indicators;
  std::vector<std::string> Expected;
};

class DevicePageMembers : public DevicePageTest,
                          public ::testing::WithParamInterface<MembersCase> {};

// With no members, entries are listed only in the zone mode, one item per line, named from its
// number in the given order; the members sheet is visible exactly when something is listed.
TEST_P(DevicePageMembers, ShowsTheZonesOfAZoneIndicatorWithoutMembers) {
  const MembersCase& c = GetParam();
  rubezh::ParamDocument params;
  if (c.IndicatorMode)
    params.Add("Индикатор состояния", c.IndicatorMode, true);
  AddHostDevice(1, "Индикатор", params, c.Indicators);
  Open();

  const auto page = OpenDevicePage();

  EXPECT_EQ(Items(page->GroupChildList()), c.Expected);
  EXPECT_EQ(ChildTabShown(*page), !c.Expected.empty());
}

// ByDescription names each instance after its Description.
INSTANTIATE_TEST_SUITE_P(
    Indicators, DevicePageMembers,
    ::testing::Values(MembersCase{"zone indicator with two entries",
                                  "Зоны",
                                  "3\r\n12\r\n",
                                  {"Зона с адресом 3", "Зона с адресом 12"}},
                      MembersCase{"zone indicator without entries", "Зоны", "", {}},
                      MembersCase{"indicator of another mode", "Устройства", "3\r\n", {}},
                      MembersCase{"no indicator mode at all", nullptr, "3\r\n", {}}),
    testing_support::ByDescription());

// The members sheet is made current first, so switching to a node without members must also move
// the page back to the parameters sheet.
TEST_F(DevicePageTest, ANodeWithoutMembersHidesTheirSheetAndShowsTheParameters) {
  const auto group = AddHostDevice(1, "Группа");
  host::JoinMemberList(*AddHostZone(1, "Зона").Get(), 1, *group.Get());
  AddHostDevice(2, "Одиночный");
  Open();
  const auto page = OpenDevicePage(0);
  // Without this, the test could not tell a sheet switch from a page that never left the
  // parameters sheet.
  page->ParamsPageControl().setCurrentWidget(&page->ChildTab());

  page->SetNodes(NodesOf({&Device(1)}), {});

  EXPECT_FALSE(ChildTabShown(*page));
  EXPECT_EQ(page->ParamsPageControl().currentWidget(), &page->ParamsTab());
  EXPECT_EQ(page->ParamsPageControl().tabText(0), QStringLiteral("Параметры"));
}

// Erasing the name raises the warning balloon at once, the tree item follows the edit, and a
// change is reported. The node's Name stays as it was until Apply.
TEST_F(DevicePageTest, AnEmptyNameRaisesTheBalloonAndTypingANameClosesIt) {
  AddHostDevice(1, "Прибор");
  Open();
  const auto page = OpenDevicePage();
  NodeTreeItem& treeNode = *Device(0).GetTreeNode();

  page->edName().selectAll();
  // Backspace over the full selection empties the edit through a key event, as a user would.
  QTest::keyClick(&page->edName(), Qt::Key_Backspace);

  configurator::TBalloonWindow* balloon = configurator::CurrentBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->Title(), QStringLiteral("Внимание"));
  EXPECT_EQ(balloon->Text(), QStringLiteral("Наименование не может быть пустым."));
  EXPECT_EQ(balloon->IconKind(), configurator::kBalloonWarning);
  EXPECT_EQ(treeNode.Text(), "") << "the tree follows the edit";
  EXPECT_GT(Modifications, 0);

  TypeText(page->edName(), QStringLiteral("Щ"));
  // One typed character is enough to close the balloon.
  EXPECT_EQ(configurator::CurrentBalloon(), nullptr);
  EXPECT_EQ(treeNode.Text(), "Щ");
  EXPECT_EQ(Device(0).Name, "Прибор") << "the node takes the name only when the page applies";
}

// CanLeave with an empty edit puts the node's name back into the edit and the tree, shows no
// notice and allows leaving.
TEST_F(DevicePageTest, LeavingWithAnEmptyNameRestoresTheNodesNameSilently) {
  AddHostDevice(1, "Прибор");
  Open();
  const auto page = OpenDevicePage();
  const RecordedNotices notices;
  page->edName().clear();

  EXPECT_TRUE(page->CanLeave());

  EXPECT_EQ(page->edName().text(), QStringLiteral("Прибор"));
  EXPECT_EQ(Device(0).GetTreeNode()->Text(), "Прибор");
  EXPECT_TRUE(notices.Shown().empty());
  // The balloon is global, so it is closed here to keep it from reaching the next test.
  configurator::CloseBalloon();
}

// After Apply has stored the empty name, there is nothing to restore, so CanLeave refuses and
// shows exactly one warning notice.
TEST_F(DevicePageTest, WhenTheNodeHasNoNameEitherThePageStays) {
  AddHostDevice(1, "Прибор");
  Open();
  const auto page = OpenDevicePage();
  const RecordedNotices notices;
  page->edName().clear();
  page->Apply();  // saving takes the empty name over
  ASSERT_EQ(Device(0).Name, "");

  EXPECT_FALSE(page->CanLeave());

  ASSERT_EQ(notices.Shown().size(), 1u);
  EXPECT_EQ(notices.Shown()[0].Text, "Не заполнено название");
  EXPECT_EQ(notices.Shown()[0].Caption, "Внимание!");
  EXPECT_EQ(notices.Shown()[0].Icon, notice::NoticeIcon::Warning);
  configurator::CloseBalloon();
}

// Apply writes the name to both the model node and its host node and marks the node modified.
TEST_F(DevicePageTest, AppliedNameGoesToTheNodeAndItsHostNode) {
  const auto host = AddHostDevice(1, "Прибор");
  Open();
  const auto page = OpenDevicePage();

  RetypeText(page->edName(), QStringLiteral("Прибор на складе"));
  page->Apply();

  EXPECT_EQ(Device(0).Name, "Прибор на складе");
  EXPECT_TRUE(Device(0).IsModified());
  EXPECT_EQ(host::NodeName(*host.Get()), "Прибор на складе");
}

// Loading writes the edit and so sets NameChanged, but no modification is reported; a two-node
// edit then counts as valid because of that flag.
TEST_F(DevicePageTest, LoadingTheNameCountsAsAChangeForTheWholeLifeOfThePage) {
  AddHostDevice(1, "Первый");
  AddHostDevice(2, "Второй");
  Open();
  const auto page = OpenDevicePage(0);

  EXPECT_TRUE(page->NameChanged()) << "the load itself wrote the edit";
  EXPECT_TRUE(page->IsValid());
  EXPECT_EQ(Modifications, 0) << "nothing is reported while loading";

  page->SetNodes(NodesOf({&Device(0), &Device(1)}), {});
  EXPECT_TRUE(page->Multi());
  EXPECT_TRUE(page->IsValid()) << "a multi-node edit is valid once the name changed";
}

// The host node is removed after the tree is read and before the page opens, so loading throws.
// The page logs the exception and drops its node.
TEST_F(DevicePageTest, AFailingLoadMakesThePageForgetItsNode) {
  const auto device = AddHostDevice(1, "Прибор");
  Open();
  host::RemoveChildNode(*lists_.Devices.Get(), *device.Get());

  const auto page = OpenDevicePage();

  EXPECT_EQ(page->NodeData(), nullptr);
  EXPECT_NE(DiagnosticLog().find("TFormRubezhDevice.LoadSingle: Exception"), std::string::npos);
  EXPECT_FALSE(page->IsValid());
}

// Here the removal happens after the page has loaded, so only Apply fails; it logs and the page
// drops its node.
TEST_F(DevicePageTest, ANameTheHostRefusesMakesThePageForgetItsNode) {
  const auto device = AddHostDevice(1, "Прибор");
  Open();
  const auto page = OpenDevicePage();
  host::RemoveChildNode(*lists_.Devices.Get(), *device.Get());

  RetypeText(page->edName(), QStringLiteral("Новое"));
  page->Apply();

  EXPECT_EQ(page->NodeData(), nullptr);
  EXPECT_NE(DiagnosticLog().find("TFrmDeviceCustom.SetSingleParams: Exception"), std::string::npos);
  EXPECT_FALSE(page->IsValid()) << "a page without its node applies nothing more";
}

// The image is filled with red first, so any pixel the delegate leaves unpainted would stay red.
TEST(GroupChildListDelegate, DrawsASelectedItemLikeAnyOtherWithItsFocusFrame) {
  QListWidget list;
  list.addItem(QStringLiteral("Зона в холле"));
  GroupChildListDelegate delegate;
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.rect = QRect(0, 0, 120, GroupChildListDelegate::kItemHeight);
  option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
  option.palette.setColor(QPalette::Base, Qt::white);
  option.palette.setColor(QPalette::Highlight, Qt::darkBlue);
  option.palette.setColor(QPalette::Text, Qt::black);
  QImage image(option.rect.size(), QImage::Format_ARGB32);
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    delegate.paint(&painter, option, list.model()->index(0, 0));
  }

  // x=110 lies past the text, so it shows the background: white Base, not the dark-blue Highlight,
  // even though the item is selected.
  EXPECT_EQ(image.pixelColor(110, 9), QColor(Qt::white)) << "no selection colour";
  // Counts dark pixels along row 9, about the middle of an 18-pixel item, to prove the text was
  // drawn.
  int dark = 0;
  for (int x = 2; x < 100; ++x)
    dark += image.pixelColor(x, 9).lightness() < 128 ? 1 : 0;
  EXPECT_GT(dark, 0) << "the text is written";
  EXPECT_EQ(delegate.sizeHint(option, list.model()->index(0, 0)).height(), 18);
}

}  // namespace
}  // namespace pyratune
