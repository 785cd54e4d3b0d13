// The list page of container nodes: its list of the node's children, the information panel, the
// sorting, the selection the window asks for, navigation, the popup menus and the view settings it
// shares with the window.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "configurator/framework/FrameClasses.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator_pages/ListPageFixture.h"

namespace pyratune {
namespace {

using testing_support::ByDescription;

// A node of a class of its own among the devices; its description can be made to fail.
class TOtherNode : public TCustomNodeData {
 public:
  // Sets the frame class to kFrmDeviceCustom, a class the fixture's devices do not share, so a mix
  // of devices and this node is a selection of several classes for AllSelectedOfClass.
  explicit TOtherNode(std::string name) {
    Name = std::move(name);
    Description = "Другой узел";
    FrameClass = &kFrmDeviceCustom;
  }
  // Throws only while FailDescription is set. Otherwise it returns the base description, which is
  // "Другой узел" as set in the constructor.
  std::string GetDescription() const override {
    if (FailDescription)
      throw std::runtime_error("the host is gone");
    return TCustomNodeData::GetDescription();
  }
  bool FailDescription = false;
};

class ListPageTest : public testing_support::ListPageFixture {
 protected:
  // The node is appended to the list's children and registered with the controller under the
  // list's tree node. It therefore takes the row after the numbered devices, e.g. row 1 after
  // OpenNumbered(1).
  TOtherNode& AddOtherNode(const std::string& name) {
    auto* node = new TOtherNode(name);
    List().AddChild(*node);
    Controller().AddNode(List().GetTreeNode(), node);
    return *node;
  }

  // Clears first and then selects whole rows through the current view's own selection model, so it
  // works in every view style. The order of `rows` does not matter: Select({3, 1}) selects rows 1
  // and 3.
  void Select(std::initializer_list<int> rows) {
    ListView().ClearSelection();
    auto& selection = *ListView().CurrentView().selectionModel();
    for (const int row : rows)
      selection.select(ListView().CurrentView().model()->index(row, 0),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // A point of the list's viewport that no item covers.
  QPoint EmptySpace() { return Viewport().rect().bottomRight() - QPoint(5, 5); }

  // The popup menu open now, closed again.
  QMenu* TakePopup() {
    // Returns null when no popup is active, so callers can tell that a press opened no menu.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu)
      menu->hide();
    return menu;
  }

  // The menu a right click at `point` of the list pops up, closed again before the button is
  // released.
  QMenu* RightClick(QPoint point, Qt::KeyboardModifiers modifiers = {}) {
    // The same modifiers go to both the press and the release, so a Ctrl right click holds Ctrl
    // for the whole click.
    QTest::mousePress(&Viewport(), Qt::RightButton, modifiers, point);
    QMenu* menu = TakePopup();
    QTest::mouseRelease(&Viewport(), Qt::RightButton, modifiers, point);
    return menu;
  }
};

// Separators become "-", so menus compare with their structure as well as their texts, e.g.
// {"&Вид", "-", …}.
QStringList Texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : menu.actions())
    texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
  return texts;
}

// The image index is set before Show because the list reads captions, descriptions and images from
// the tree nodes when it is shown. Row 1 then reports 15.
TEST_F(ListPageTest, ListsTheChildrenOfItsNodeWithCaptionDescriptionAndImage) {
  Open({{3, "Дымовой", "Датчик дыма"}, {1, "Тепловой", "Датчик тепла"}});
  Device(1).GetTreeNode()->SetImageIndex(15);

  TFrmDeviceDefault& page = Show(List());

  ASSERT_EQ(ListView().Count(), 2);
  for (int row = 0; row < 2; ++row) {
    const NodeTreeItem& child = *List().GetTreeNode()->ChildNode(row);
    EXPECT_EQ(ListView().Node(row), child.Data()) << row;
    EXPECT_EQ(ListView().Caption(row), child.text(0)) << row;
    EXPECT_EQ(ListView().Description(row), QString::fromStdString(child.Data()->Description));
    EXPECT_EQ(ListView().ImageIndex(row), child.ImageIndex()) << row;
  }
  EXPECT_EQ(ListView().ImageIndex(1), 15);
  EXPECT_FALSE(page.PageControl().isVisibleTo(&page)) << "the inherited sheets stay hidden";
}

// A device node has no children, so the list is empty and the panel shows the "nothing to show"
// text with no title, and hence no link.
TEST_F(ListPageTest, ANodeWithoutChildrenSaysThereIsNothingToShow) {
  OpenNumbered(1);

  TFrmDeviceDefault& page = Show(Device(0));

  EXPECT_EQ(ListView().Count(), 0);
  EXPECT_EQ(page.ObjectInfo().Info().Text, "Нет элементов для просмотра");
  EXPECT_TRUE(page.ObjectInfo().TitleRect().isEmpty());
}

// Description names the case through ByDescription, and Selected holds the rows selected. Title,
// Text and Picture are what the panel must show for that selection.
struct InfoCase {
  const char* Description;
  std::vector<int> Selected;
  QString Title;
  QString Text;
  bool Picture;
};

class InfoPanelTest : public ListPageTest, public ::testing::WithParamInterface<InfoCase> {};

// The window is shown and exposed before selecting, so the title rect is checked on a page that
// has really been laid out.
TEST_P(InfoPanelTest, DescribesTheSelection) {
  const InfoCase& c = GetParam();
  OpenNumbered(12);
  TFrmDeviceDefault& page = Show(List());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

  ListView().ClearSelection();
  for (const int row : c.Selected)
    ListView().CurrentView().selectionModel()->select(
        ListView().CurrentView().model()->index(row, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);

  const TObjectInfo& info = page.ObjectInfo();
  EXPECT_EQ(info.Info().Title, c.Title);
  EXPECT_EQ(info.Info().Text, c.Text);
  EXPECT_EQ(info.Info().ShowPicture, c.Picture);
  EXPECT_EQ(info.TitleRect().isEmpty(), c.Title.isEmpty()) << "only a title is a link";
  EXPECT_EQ(page.HasSelectedItem(), !c.Selected.empty());
}

// Device names count from 1, so row 4 is "Прибор 5". The plural form depends on the count: 3 takes
// "элемента", but 11 falls in the teen range and takes "элементов", as 12 does.
INSTANTIATE_TEST_SUITE_P(
    Selections, InfoPanelTest,
    ::testing::Values(
        InfoCase{"nothing", {}, "", "Выберите элемент для просмотра его описания", false},
        InfoCase{"one item", {4}, "Прибор 5", "Описание 5", true},
        InfoCase{"three items", {0, 2, 5}, "", "3 элемента выбрано.", false},
        InfoCase{"eleven items",
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                 "",
                 "11 элементов выбрано.",
                 false}),
    ByDescription());

// The failure is switched on only after Show, so the list is built normally. It bites when the
// selection writes the panel: the title still comes from the node's name, the text stays empty and
// the exception is logged.
TEST_F(ListPageTest, AFailingDescriptionIsLoggedAndLeavesTheTextEmpty) {
  OpenNumbered(1);
  TOtherNode& other = AddOtherNode("Чужой");
  TFrmDeviceDefault& page = Show(List());

  other.FailDescription = true;
  ListView().SelectOnly(1);

  EXPECT_EQ(page.ObjectInfo().Info().Title, "Чужой");
  EXPECT_EQ(page.ObjectInfo().Info().Text, "");
  EXPECT_NE(DiagnosticLog().find("TFrmDeviceDefault.WriteObjectInfo: Exception"),
            std::string::npos);
}

// In UTF-16 'Z' (0x5A) < 'a' (0x61) < 'Я' (0x42F) < 'а' (0x430), which gives the name order. The
// descriptions sort as "B" (0x42) < "a" < "b" < "Б" (0x411), giving alpha, Яблоко, апельсин, Zeta.
TEST_F(ListPageTest, SortsByCaptionAndByDescriptionCodeUnitByCodeUnit) {
  // Any case-insensitive or locale-aware order would put "alpha" before "Zeta" and "апельсин"
  // before "Яблоко".
  Open({{1, "апельсин", "b"}, {2, "Zeta", "Б"}, {3, "Яблоко", "a"}, {4, "alpha", "B"}});
  TFrmDeviceDefault& page = Show(List());
  // Row 0 is "апельсин" before sorting. After sorting by name it ends up in row 3, which the next
  // check expects to be selected.
  ListView().SelectOnly(0);

  page.miNameClick();
  EXPECT_EQ(Captions(), (std::vector<QString>{"Zeta", "alpha", "Яблоко", "апельсин"}));
  EXPECT_EQ(ListView().SelectedRows(), std::vector<int>{3}) << "the selection stays with its item";

  page.miDataClick();
  EXPECT_EQ(Captions(), (std::vector<QString>{"alpha", "Яблоко", "апельсин", "Zeta"}));
  // The title shows that "апельсин" is still the selected item after the second sort.
  EXPECT_EQ(page.ObjectInfo().Info().Title, "апельсин");
}

// The page reports its selection only while the list has the focus. With the focus, the window's
// current list nodes are the selected tree nodes in row order, not in the order they were
// selected.
TEST_F(ListPageTest, TheSelectionCountsForTheWindowOnlyWhileTheListHasTheFocus) {
  OpenNumbered(4);
  TFrmDeviceDefault& page = Show(List());
  Select({3, 1});

  EXPECT_EQ(page.FocusedListSelection(), std::nullopt);
  FocusList();
  EXPECT_EQ(page.FocusedListSelection(), (std::vector<TCustomNodeData*>{&Device(1), &Device(3)}));

  const auto nodes = Controller().GetCurrentListNodes();
  ASSERT_NE(nodes, nullptr);
  ASSERT_EQ(nodes->Count(), 2u);
  EXPECT_EQ(nodes->Item(0), Device(1).GetTreeNode());
  EXPECT_EQ(nodes->Item(1), Device(3).GetTreeNode());
}

// A double click on empty space navigates nowhere. A double click on row 2 records a single
// navigation to Device(2).
TEST_F(ListPageTest, ADoubleClickOnAnItemTakesTheWindowToItsNode) {
  OpenNumbered(3);
  Show(List());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

  QTest::mouseDClick(&Viewport(), Qt::LeftButton, {}, EmptySpace());
  EXPECT_TRUE(window_->Navigations.empty());
  QTest::mouseDClick(&Viewport(), Qt::LeftButton, {}, ItemCentre(2));
  EXPECT_EQ(window_->Navigations, std::vector<const TCustomNodeData*>{&Device(2)});
}

// QTRY_COMPARE retries until the cursor shape has been updated after the move. Both the cursor and
// the click are tested 20 pixels below the title, which lies outside the link, so only the title
// itself navigates.
TEST_F(ListPageTest, TheTitleInThePanelIsALinkToTheSelectedNode) {
  OpenNumbered(3);
  TFrmDeviceDefault& page = Show(List());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  ListView().SelectOnly(1);
  TObjectInfo& info = page.ObjectInfo();
  const QRect title = info.TitleRect();
  ASSERT_FALSE(title.isEmpty());

  QTest::mouseMove(&info, title.center());
  QTRY_COMPARE(info.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&info, QPoint(title.center().x(), title.bottom() + 20));
  QTRY_COMPARE(info.cursor().shape(), Qt::ArrowCursor);

  QTest::mouseClick(&info, Qt::LeftButton, {}, QPoint(title.center().x(), title.bottom() + 20));
  EXPECT_TRUE(window_->Navigations.empty());
  QTest::mouseClick(&info, Qt::LeftButton, {}, title.center());
  EXPECT_EQ(window_->Navigations, std::vector<const TCustomNodeData*>{&Device(1)});
}

// The first trigger happens before the list has the focus and must select nothing. Once the focus
// is given, both Ctrl+A and the action select all 12 rows.
TEST_F(ListPageTest, CtrlASelectsEveryItemWhenTheListHasTheFocus) {
  OpenNumbered(12);
  TFrmDeviceDefault& page = Show(List());

  page.SelectAllAction().trigger();
  EXPECT_FALSE(page.HasSelectedItem()) << "without the focus the list is left alone";

  FocusList();
  QTest::keyClick(&ListView().CurrentView(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(ListView().SelectedRows().size(), 12u);
  EXPECT_EQ(page.ObjectInfo().Info().Text, "12 элементов выбрано.");

  ListView().ClearSelection();
  page.SelectAllAction().trigger();
  EXPECT_EQ(ListView().SelectedRows().size(), 12u);
}

TEST_F(ListPageTest, APressAdaptsTheWindowsActionsToTheItemOrElseToThePagesNode) {
  // The driver offers nothing; its list offers adding.
  OpenNumbered(1);
  Show(Driver());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

  // Pressing the list item adapts the actions to that item, which offers adding. Pressing empty
  // space falls back to the page's own node, the driver, which offers nothing.
  QTest::mouseClick(&Viewport(), Qt::LeftButton, {}, ItemCentre(0));
  EXPECT_TRUE(window_->AddAction().isEnabled());
  QTest::mouseClick(&Viewport(), Qt::LeftButton, {}, EmptySpace());
  EXPECT_FALSE(window_->AddAction().isEnabled());
}

// A right click on an item pops up the window's own node menu. The page records the press point as
// DownPoint and selects the pressed row.
TEST_F(ListPageTest, ARightClickOnAnItemPopsUpTheWindowsNodeMenu) {
  OpenNumbered(3);
  TFrmDeviceDefault& page = Show(List());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

  EXPECT_EQ(RightClick(ItemCentre(1)), &window_->DrvsMenu());
  EXPECT_EQ(page.DownPoint(), ItemCentre(1));
  EXPECT_EQ(ListView().SelectedRows(), std::vector<int>{1});
}

// On empty space the popup is a separate menu: the node menu, a separator, then copies of the list
// menu's items, including the view style submenu.
TEST_F(ListPageTest, ARightClickOnEmptySpaceAddsTheListMenuToTheNodeMenu) {
  OpenNumbered(3);
  TFrmDeviceDefault& page = Show(List());
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

  QMenu* popup = RightClick(EmptySpace());

  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup, &window_->DrvsMenu());
  EXPECT_EQ(Texts(*popup), Texts(window_->DrvsMenu()) + QStringList{"-"} + Texts(page.ListMenu()));
  EXPECT_EQ(Texts(page.ListMenu()), (QStringList{"&Вид", "-", "&Упорядочить значки",
                                                 "В&ыстроить значки", "-", "&Обновить"}));
  const QAction* styles = popup->findChild<QAction*>(QStringLiteral("miViewStyle"));
  ASSERT_NE(styles, nullptr);
  ASSERT_NE(styles->menu(), nullptr);
  EXPECT_EQ(Texts(*styles->menu()),
            (QStringList{"Крупные значки", "Мелкие значки", "Список", "Таблица"}));

  // Choosing a copy chooses the page's own item.
  popup->findChild<QAction*>(QStringLiteral("miTable"))->trigger();
  // Triggering the table item in the copy sets the page's style, the window's style and the check
  // mark of the page's own miTable to 3.
  EXPECT_EQ(page.PageViewStyle(), 3);
  EXPECT_EQ(window_->ViewStyle(), 3);
  EXPECT_TRUE(page.ListMenu().findChild<QAction*>(QStringLiteral("miTable"))->isChecked());
}

// With rows of a single class selected, BuildPopupMenu returns the node menu and leaves the
// selection alone. Once the other-class node is included, the right click narrows the selection to
// the pressed row 2.
TEST_F(ListPageTest, WithItemsOfSeveralClassesSelectedTheItemPressedIsTheOnlyOneLeft) {
  OpenNumbered(2);
  AddOtherNode("Чужой");
  TFrmDeviceDefault& page = Show(List());

  Select({0, 1});
  ASSERT_TRUE(page.AllSelectedOfClass(Device(0)));
  EXPECT_EQ(page.BuildPopupMenu(), &window_->DrvsMenu());
  EXPECT_EQ(ListView().SelectedRows(), (std::vector<int>{0, 1})) << "one class: all stay";

  Select({0, 1, 2});
  EXPECT_FALSE(page.AllSelectedOfClass(Device(0)));
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  // A press with Ctrl keeps the view's own selection as it is, so what remains is the page's
  // doing.
  EXPECT_EQ(RightClick(ItemCentre(2), Qt::ControlModifier), &window_->DrvsMenu());
  EXPECT_EQ(ListView().SelectedRows(), std::vector<int>{2});
}

// The window's view style and auto sort reach the page and its list view when the page is shown.
// Changes made on the page go back to the window and move the check marks in the list menu; auto
// arrange corresponds to the window's AutoSort.
TEST_F(ListPageTest, TheListTakesTheWindowsViewSettingsAndTellsTheWindowOfChanges) {
  OpenNumbered(2);
  window_->SetViewStyle(3);
  window_->SetAutoSort(true);
  TFrmDeviceDefault& page = Show(List());

  EXPECT_EQ(page.PageViewStyle(), 3);
  EXPECT_EQ(ListView().ViewStyle(), 3);
  EXPECT_TRUE(page.AutoArrange());
  EXPECT_TRUE(ListView().AutoArrange());

  page.SetPageViewStyle(1);
  page.SetAutoArrange(false);
  EXPECT_EQ(window_->ViewStyle(), 1);
  EXPECT_FALSE(window_->GetAutoSort());
  EXPECT_TRUE(page.ListMenu().findChild<QAction*>(QStringLiteral("miSmallIcon"))->isChecked());
  EXPECT_FALSE(page.ListMenu().findChild<QAction*>(QStringLiteral("miAuto"))->isChecked());
}

// The style set directly on the window (0) is overwritten on closing by the page's style (2).
TEST_F(ListPageTest, ClosingHandsTheListsStyleToTheWindow) {
  OpenNumbered(2);
  TFrmDeviceDefault& page = Show(List());
  page.SetPageViewStyle(2);
  window_->SetViewStyle(0);

  Controller().CloseFrame();

  EXPECT_EQ(window_->ViewStyle(), 2);
}

// Each pass closes the frame before showing again, so the panel visibility is read from the window
// at every Show. The panel width is 200 whether the panel is shown or not.
TEST_F(ListPageTest, ThePanelIsShownWhenTheWindowWantsIt) {
  OpenNumbered(2);
  for (const bool shows : {false, true}) {
    window_->SetShowsInfoPanel(shows);
    TFrmDeviceDefault& page = Show(List());
    EXPECT_EQ(page.InfoPanel().isVisibleTo(&page), shows);
    EXPECT_EQ(page.InfoPanel().width(), 200);
    Controller().CloseFrame();
  }
}

// The rename is made on the tree node after Show, and the list reflects it only after miRefresh.
TEST_F(ListPageTest, RefreshShowsTheTreeAsItIsNow) {
  OpenNumbered(2);
  TFrmDeviceDefault& page = Show(List());
  Device(1).GetTreeNode()->SetText("Переименован");

  page.ListMenu().findChild<QAction*>(QStringLiteral("miRefresh"))->trigger();

  EXPECT_EQ(Captions(), (std::vector<QString>{"Прибор 1", "Переименован"}));
}

// The driver's only child is the list, captioned "Список". Rebinding the page to the list's tree
// node shows its devices and resets the panel to the "nothing selected" text.
TEST_F(ListPageTest, RebindingShowsTheChildrenOfTheNewNode) {
  OpenNumbered(2);
  TFrmDeviceDefault& page = Show(Driver());
  ASSERT_EQ(Captions(), std::vector<QString>{"Список"});

  auto nodes = std::make_unique<TListNodes>();
  nodes->Add(List().GetTreeNode());
  page.SetNodes(std::move(nodes), {});

  EXPECT_EQ(Captions(), (std::vector<QString>{"Прибор 1", "Прибор 2"}));
  EXPECT_EQ(page.ObjectInfo().Info().Text, "Выберите элемент для просмотра его описания");
}

}  // namespace
}  // namespace pyratune
