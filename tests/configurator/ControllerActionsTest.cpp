// What the tree controller offers for the current node (actions, the context menu, the add menu
// and button), which nodes it takes as selected, how it closes pages, draws multi-edited nodes
// and saves.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "configurator/framework/NodePage.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ControllerFixture.h"

namespace pyratune {
namespace {

using testing_support::ByDescription;
using testing_support::NodeEvents;
using testing_support::TTestDevice;

// A page that says what a list page or another page would say, and records its end.
class TestPage : public NodePage {
 public:
  // multi says whether the page edits several nodes. focusedSelection is what a focused list page
  // would report, or nullopt for a page that is not a list.
  TestPage(bool multi, std::optional<std::vector<TCustomNodeData*>> focusedSelection,
           bool* destroyed)
      : multi_(multi), focusedSelection_(std::move(focusedSelection)), destroyed_(destroyed) {}
  // Reports its end through the caller's flag, which must outlive the page.
  ~TestPage() override { *destroyed_ = true; }
  bool Multi() const override { return multi_; }
  std::optional<std::vector<TCustomNodeData*>> FocusedListSelection() const override {
    return focusedSelection_;
  }

 private:
  bool multi_;
  std::optional<std::vector<TCustomNodeData*>> focusedSelection_;
  bool* destroyed_;
};

class ControllerActionsTest : public testing_support::ControllerFixture {
 protected:
  // An action's enabled state together with whether its menu item is shown. The tests need both to
  // match.
  struct Offer {
    bool Enabled;
    bool Visible;
    bool operator==(const Offer&) const = default;
  };
  Offer OfferOf(QAction& action) {
    // Visibility is read from the window's item for the action, not from the action itself.
    return {action.isEnabled(), window_->ItemOf(action).isVisible()};
  }
};

TEST_F(ControllerActionsTest, WithoutANodeNothingIsOffered) {
  Open();
  // Enables the actions first, so the test shows UpdateActions turning them off.
  for (QAction* action : {&window_->AddAction(), &window_->DeleteAction(),
                          &window_->PropertiesAction(), &window_->LoadFromFileAction()})
    action->setEnabled(true);

  QMenu& menu = Controller().UpdateActions(nullptr);

  // With no node, the drivers menu is what comes back as the context menu.
  EXPECT_EQ(&menu, &window_->DrvsMenu());
  EXPECT_FALSE(window_->AddAction().isEnabled());
  EXPECT_FALSE(window_->DeleteAction().isEnabled());
  // Properties and load-from-file must also be hidden, not only disabled.
  EXPECT_EQ(OfferOf(window_->PropertiesAction()), (Offer{false, false}));
  EXPECT_EQ(OfferOf(window_->LoadFromFileAction()), (Offer{false, false}));
}

TEST_F(ControllerActionsTest, ANodeWithoutActionsOffersNone) {
  Open();
  // The driver node offers no action names, so every action ends disabled and hidden.
  Controller().UpdateActions(&Driver());
  for (QAction* action : {&window_->AddAction(), &window_->DeleteAction(),
                          &window_->PropertiesAction(), &window_->LoadFromFileAction()})
    EXPECT_EQ(OfferOf(*action), (Offer{false, false})) << action->objectName().toStdString();
}

struct OfferCase {
  const char* Description;
  std::vector<LONG> Children;  // addresses in the list, range 1 to 3
  bool OnList;                 // else on the first child
  const char* Action;
  bool Enabled;
};

class OfferTest : public testing_support::ControllerFixture,
                  public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, AnOfferedActionIsEnabledAndShownWhenItApplies) {
  const OfferCase& c = GetParam();
  AddHostDevices(c.Children);
  Open();
  // A maximum address of 3 leaves a list of three children with no free address, so add is refused
  // there.
  List().SetMaxAddress(3);
  TCustomNodeData& node = c.OnList ? List() : *List().GetChild(0);
  // Adds actProperties to the node's offered names for the case with no condition of its own.
  node.Actions.push_back("actProperties");
  QAction* bound = nullptr;
  // Picks the action whose object name is the case's. An unknown name leaves bound null and fails
  // the assert.
  for (QAction* candidate :
       {&window_->AddAction(), &window_->DeleteAction(), &window_->PropertiesAction()}) {
    if (candidate->objectName() == QLatin1String(c.Action))
      bound = candidate;
  }
  ASSERT_NE(bound, nullptr);

  Controller().UpdateActions(&node);

  EXPECT_EQ(bound->isEnabled(), c.Enabled) << c.Description;
  EXPECT_EQ(window_->ItemOf(*bound).isVisible(), c.Enabled) << c.Description;
}

// Add needs a free address and delete on a list needs a child, while a device can be deleted and
// any other offered action is allowed. ByDescription names each instance after its description.
INSTANTIATE_TEST_SUITE_P(
    Offers, OfferTest,
    ::testing::Values(OfferCase{"add on a list with room", {1}, true, "actAdd", true},
                      OfferCase{"add on a full list", {1, 2, 3}, true, "actAdd", false},
                      OfferCase{"delete on a list with children", {1}, true, "actDelete", true},
                      OfferCase{"delete on an empty list", {}, true, "actDelete", false},
                      OfferCase{"delete on a device", {1}, false, "actDelete", true},
                      OfferCase{"any other offered action", {}, true, "actProperties", true}),
    ByDescription());

TEST_F(ControllerActionsTest, AnAddSubmenuTurnsTheAddButtonIntoADropDownOfItsAddCommands) {
  Open();
  MenuItemAction& submenu =
      window_->AddSubmenu("Добавить...", {&window_->AddAction(), &window_->DeleteAction()});
  auto* withoutAction = new MenuItemAction("Пусто", submenu.menu());
  submenu.menu()->addAction(withoutAction);

  Controller().UpdateActions(&List());

  EXPECT_TRUE(submenu.isVisible());
  EXPECT_TRUE(submenu.isEnabled());
  // The entry without an action is hidden and disabled, while the submenu itself stays shown.
  EXPECT_FALSE(withoutAction->isVisible());
  EXPECT_FALSE(withoutAction->isEnabled());
  QToolButton& button = window_->AddButton();
  // With add commands on offer, the button loses its default action and opens AddMenu instead.
  EXPECT_EQ(button.defaultAction(), nullptr);
  EXPECT_EQ(button.menu(), &window_->AddMenu());
  EXPECT_TRUE(button.isEnabled());
  // Delete sits in the submenu too, but only the add command is copied into AddMenu.
  ASSERT_EQ(window_->AddMenu().actions().size(), 1) << "only the add command is copied";
  auto* copy = qobject_cast<MenuItemAction*>(window_->AddMenu().actions()[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Action(), &window_->AddAction());
  EXPECT_EQ(copy->text(), QStringLiteral("Добавить"));

  // A click on the drop-down button goes to the window's ShowAddMenu, counted once.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(window_->ShowAddMenuCalls, 1);
}

TEST_F(ControllerActionsTest, WithoutOfferedAddCommandsTheAddButtonIsBoundToAdd) {
  Open();
  MenuItemAction& submenu = window_->AddSubmenu("Добавить...", {&window_->AddAction()});
  // The first update makes the button a drop-down, so the second is seen switching it back.
  Controller().UpdateActions(&List());  // first a drop-down
  // A maximum address of 0 leaves no address free, so add is no longer offered.
  List().SetMaxAddress(0);              // then nothing is left to add

  Controller().UpdateActions(&List());

  EXPECT_FALSE(submenu.isVisible());
  EXPECT_FALSE(submenu.isEnabled());
  QToolButton& button = window_->AddButton();
  EXPECT_EQ(button.defaultAction(), &window_->AddAction());
  EXPECT_EQ(button.menu(), nullptr);
  // Bound to actAdd, the button shares its disabled state. Enabling actAdd below shows the link.
  EXPECT_FALSE(button.isEnabled());
  EXPECT_TRUE(window_->AddMenu().actions().isEmpty());

  window_->AddAction().setEnabled(true);
  EXPECT_TRUE(button.isEnabled()) << "the button follows actAdd";
  QSignalSpy triggered(&window_->AddAction(), &QAction::triggered);
  QTest::mouseClick(&button, Qt::LeftButton);
  // Bound directly, a click triggers actAdd and never opens the add menu.
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_EQ(window_->ShowAddMenuCalls, 0);
}

TEST_F(ControllerActionsTest, FillAddMenuHidesWhatTheNodeDoesNotOffer) {
  Open();
  MenuItemAction& submenu =
      window_->AddSubmenu("Добавить...", {&window_->AddAction(), &window_->PropertiesAction()});
  // Only actAdd is offered, so the properties entry must be hidden and its action disabled.
  List().Actions = {"actAdd"};

  // FillAddMenu returns true while at least one entry is offered.
  EXPECT_TRUE(Controller().FillAddMenu(submenu, List()));

  const auto entries = submenu.menu()->actions();
  EXPECT_TRUE(entries[0]->isVisible());
  EXPECT_FALSE(entries[1]->isVisible());
  EXPECT_FALSE(window_->PropertiesAction().isEnabled());
  List().Actions.clear();
  // With no offered names it returns false and leaves AddMenu empty.
  EXPECT_FALSE(Controller().FillAddMenu(submenu, List()));
  EXPECT_TRUE(window_->AddMenu().actions().isEmpty());
}

TEST_F(ControllerActionsTest, SelectedNodesComeFromTheFocusedListPageOrElseTheTree) {
  AddHostDevices({1, 2, 3});
  Open();
  // With no current node and with a node that has no page, there is no selection, so null comes
  // back.
  EXPECT_EQ(Controller().GetCurrentListNodes(), nullptr) << "no current node";
  Select(List());
  EXPECT_EQ(Controller().GetCurrentListNodes(), nullptr) << "the current node has no page";

  bool destroyed = false;
  // A page that is not a list has no list selection, so the tree's selected node is used. The one
  // destroyed flag is shared by all three pages.
  auto* other = new TestPage(false, std::nullopt, &destroyed);
  List().SetFrame(other);
  auto fromTree = Controller().GetCurrentListNodes();
  ASSERT_NE(fromTree, nullptr);
  ASSERT_EQ(fromTree->Count(), 1u);
  EXPECT_EQ(fromTree->Item(0), &ListNode());
  Controller().CloseFrame();

  List().SetFrame(new TestPage(
      false, std::vector<TCustomNodeData*>{List().GetChild(2), List().GetChild(0)}, &destroyed));
  auto fromList = Controller().GetCurrentListNodes();
  ASSERT_EQ(fromList->Count(), 2u);
  // Items come in the page's order, child 2 before child 0, each given as its tree node.
  EXPECT_EQ(fromList->Item(0), List().GetChild(2)->GetTreeNode());
  EXPECT_EQ(fromList->Item(1), List().GetChild(0)->GetTreeNode());
  Controller().CloseFrame();

  List().SetFrame(new TestPage(false, std::vector<TCustomNodeData*>{}, &destroyed));
  auto noneSelected = Controller().GetCurrentListNodes();
  ASSERT_EQ(noneSelected->Count(), 1u);
  // An empty list selection falls back to the tree's selected node, not to an empty result.
  EXPECT_EQ(noneSelected->Item(0), &ListNode()) << "the tree's selected node instead";
}

TEST_F(ControllerActionsTest, ClosingAMultiNodePageEndsTheMultiEdit) {
  Open();
  Select(List());
  bool destroyed = false;
  List().SetFrame(new TestPage(false, std::nullopt, &destroyed));
  // CloseFrame deletes the page and clears the node's frame. For a page that is not multi, the
  // window's multi nodes are left alone.
  Controller().CloseFrame();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(List().GetFrame(), nullptr);
  EXPECT_EQ(window_->ForgetMultiNodesCalls, 0);

  destroyed = false;
  List().SetFrame(new TestPage(true, std::nullopt, &destroyed));
  Controller().CloseFrame();
  EXPECT_TRUE(destroyed);
  // Closing a multi page also makes the window forget its multi-edit nodes, once.
  EXPECT_EQ(window_->ForgetMultiNodesCalls, 1);
  Controller().CloseFrame();  // nothing open: nothing happens
  EXPECT_EQ(window_->ForgetMultiNodesCalls, 1);
}

// Hot means the mouse is over the node. Underlined and Silver are the expected look.
struct DrawCase {
  const char* Description;
  const char* Text;
  bool Hot;
  bool Underlined;
  bool Silver;
};

class DrawMultiNodeTest : public testing_support::ControllerFixture,
                          public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawMultiNodeTest, MarksTheNodesOfAMultiEdit) {
  const DrawCase& c = GetParam();
  Open();
  ListNode().SetText(c.Text);
  QStyleOptionViewItem option;
  option.state = c.Hot ? QStyle::State_MouseOver : QStyle::State_None;

  Controller().DrawMultiNode(ListNode(), option);

  EXPECT_EQ(option.font.underline(), c.Underlined) << c.Description;
  // Silver means a background of 192, 192, 192, drawn with black text.
  EXPECT_EQ(option.backgroundBrush.color() == QColor(192, 192, 192), c.Silver) << c.Description;
  if (c.Silver) {
    EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::black)) << c.Description;
  }
}

// A node with text is drawn silver and is underlined only while hot. A node with empty text keeps
// its plain look even when hot.
INSTANTIATE_TEST_SUITE_P(Looks, DrawMultiNodeTest,
                         ::testing::Values(DrawCase{"hot", "Список", true, true, true},
                                           DrawCase{"not hot", "Список", false, false, true},
                                           DrawCase{"without text", "", true, false, false}),
                         ByDescription());

TEST_F(ControllerActionsTest, ADriverIsSavedEvenWhenNothingChanged) {
  AddHostDevices({1});
  Open();
  Controller().SaveAll();
  // Saved records node names in save order. The driver is saved though nothing was marked
  // modified.
  EXPECT_EQ(NodeEvents::Saved, (std::vector<std::string>{"Драйвер 268"}));
}

TEST_F(ControllerActionsTest, SavingGoesChildrenFirstAndOnlyToModifiedNodes) {
  AddHostDevices({1, 2});
  Open();
  TCustomNodeData& first = *List().GetChild(0);
  TCustomNodeData& second = *List().GetChild(1);
  first.SetModified(true);
  // Creating a child at address 1 under the second node makes a new node, and new nodes start
  // modified.
  TTestDevice::Class.CreateAddressed(nullptr, &second, true, 1);  // new, so modified

  Controller().SaveAll();

  // The first device is saved, then the second's new child while the unmodified second itself is
  // skipped, and the driver last, after its descendants.
  EXPECT_EQ(NodeEvents::Saved,
            (std::vector<std::string>{"Прибор 1", "Устройство 01", "Драйвер 268"}));
  // Saving clears the modified flags of the nodes it saved.
  EXPECT_FALSE(first.IsModified());
  EXPECT_FALSE(second.GetChild(0)->IsModified());
}

// A driver whose save fails.
class TUnsavableDriver : public testing_support::TTestDriver {
 public:
  // The factory the test root uses to build its driver node.
  static const DriverNodeFactory Class;
  void SaveData() override { throw std::runtime_error("cannot save"); }
};
const DriverNodeFactory TUnsavableDriver::Class{"TUnsavableDriver",
                                                &CreateDriverNode<TUnsavableDriver>};

TEST_F(ControllerActionsTest, AFailedSaveLeavesSaveEnabledAndReportsTheFailure) {
  // Builds its own root and window in place of the fixture's, so the driver is the one that fails.
  // Open is not called.
  root_ = testing_support::TTestRoot::New(TUnsavableDriver::Class);
  window_ = std::make_unique<testing_support::TestWindow>(root_.get());
  window_->SaveAction().setEnabled(false);  // as the window does before it saves

  EXPECT_THROW(Controller().SaveAll(), std::runtime_error);
  // Save was disabled before the call and is enabled again after SaveAll throws.
  EXPECT_TRUE(window_->SaveAction().isEnabled());
}

TEST_F(ControllerActionsTest, MarkModifiedEnablesSave) {
  Open();
  // Freshly opened, nothing is modified, so save starts disabled.
  ASSERT_FALSE(window_->SaveAction().isEnabled());
  Controller().MarkModified();
  EXPECT_TRUE(window_->SaveAction().isEnabled());
}

}  // namespace
}  // namespace pyratune
