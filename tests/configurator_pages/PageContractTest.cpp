// The contract between the window and a page: binding to nodes, loading with Loading set, the
// change notification, validation, applying (one node or several) and leaving.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QTabWidget>

#include "configurator/framework/pages/TFrmDeviceCustom.h"
#include "tests/configurator_pages/ListPageFixture.h"

namespace pyratune {
namespace {

// A page that records what the base asks of it, and can be told to fail or refuse.
class RecordingPage : public TFrmDeviceCustom {
 public:
  using TFrmDeviceCustom::TFrmDeviceCustom;

  // Records the order in which the base calls the overridden hooks.
  std::vector<std::string> Calls;
  // Inside a load, ValidDuringLoad and LoadingDuringLoad capture what IsValid() and Loading()
  // returned. Valid, Leaves and FailApply steer the answers of the hooks.
  bool ValidDuringLoad = true;
  bool LoadingDuringLoad = false;
  bool Valid = true;
  bool Leaves = true;
  bool FailApply = false;
  std::string TextWhileLoading;  // given to ChangeNodeText from LoadSingle when set

  using TFrmDeviceCustom::DoModified;

 protected:
  // Each validity and leave hook records its name and then returns the value the test steered.
  bool IsValidSingle() override { return Record("IsValidSingle", Valid); }
  bool IsValidMulti() override { return Record("IsValidMulti", Valid); }
  // When TextWhileLoading is set, ChangeNodeText is called in the middle of loading, to check that
  // the base ignores changes made while Loading is set.
  void LoadSingle() override {
    Load("LoadSingle");
    if (!TextWhileLoading.empty())
      ChangeNodeText(TextWhileLoading);
  }
  void LoadMulti() override { Load("LoadMulti"); }
  // The throw comes before the base call, so a failed apply never reaches the base's writing and
  // the node stays unmodified.
  void SetSingleParams() override {
    Calls.push_back("SetSingleParams");
    if (FailApply)
      throw std::runtime_error("the controls hold nonsense");
    TFrmDeviceCustom::SetSingleParams();
  }
  void SetMultiParams() override { Calls.push_back("SetMultiParams"); }
  bool CanLeaveSingle() override { return Record("CanLeaveSingle", Leaves); }
  bool CanLeaveMulti() override { return Record("CanLeaveMulti", Leaves); }

 private:
  bool Record(const char* call, bool result) {
    Calls.push_back(call);
    return result;
  }
  // Captures Loading() and IsValid() while the base is still inside its load.
  void Load(const char* call) {
    Calls.push_back(call);
    LoadingDuringLoad = Loading();
    ValidDuringLoad = IsValid();
  }
};

class PageContractTest : public testing_support::ListPageFixture {
 protected:
  // Collects the tree nodes in the order given. The first one becomes the page's NodeData.
  std::unique_ptr<TListNodes> NodesOf(std::initializer_list<TCustomNodeData*> nodes) {
    auto list = std::make_unique<TListNodes>();
    for (TCustomNodeData* node : nodes)
      list->Add(node->GetTreeNode());
    return list;
  }
  // Calls is cleared after binding, so tests see only the calls their own action causes. Each
  // reported modification increments Modifications.
  std::unique_ptr<RecordingPage> Page(std::initializer_list<TCustomNodeData*> nodes,
                                      bool failApply = false) {
    auto page = std::make_unique<RecordingPage>(*window_);
    page->FailApply = failApply;
    page->SetNodes(NodesOf(nodes), [this] { ++Modifications; });
    page->Calls.clear();
    return page;
  }
  // Reads the caption of the tab that holds the main sheet.
  QString MainSheetCaption(const TFrmDeviceCustom& page) {
    return page.PageControl().tabText(page.PageControl().indexOf(&page.GetMainSheet()));
  }
};

// Binding one node calls only LoadSingle, with Loading set and the page invalid during the call.
// Afterwards Loading is clear, the page is valid and it sits in the window's page area.
TEST_F(PageContractTest, BindingLoadsTheFirstNodeWithLoadingSetAndPlacesThePage) {
  OpenNumbered(2);
  RecordingPage page(*window_);
  page.SetNodes(NodesOf({&Device(0)}), {});

  EXPECT_EQ(page.Calls, (std::vector<std::string>{"LoadSingle"}));
  EXPECT_TRUE(page.LoadingDuringLoad);
  EXPECT_FALSE(page.ValidDuringLoad) << "a page is never valid while it loads";
  EXPECT_FALSE(page.Loading());
  EXPECT_TRUE(page.IsValid());
  EXPECT_EQ(page.NodeData(), &Device(0));
  EXPECT_FALSE(page.Multi());
  EXPECT_EQ(page.parentWidget(), &window_->PageArea());
  EXPECT_EQ(MainSheetCaption(page), "Основные");
}

// Binding two nodes switches the page to LoadMulti and captions the main sheet "Общие". Rebinding
// to one node brings back "Основные".
TEST_F(PageContractTest, RebindingReplacesTheNodesAndCaptionsTheSheetForAMultiNodeEdit) {
  OpenNumbered(3);
  auto page = Page({&Device(0)});

  page->SetNodes(NodesOf({&Device(1), &Device(2)}), {});
  EXPECT_EQ(page->Calls, (std::vector<std::string>{"LoadMulti"}));
  EXPECT_TRUE(page->Multi());
  EXPECT_EQ(page->NodeData(), &Device(1));
  EXPECT_EQ(page->Nodes()->Count(), 2u);
  EXPECT_EQ(MainSheetCaption(*page), "Общие");

  page->SetNodes(NodesOf({&Device(2)}), {});
  EXPECT_FALSE(page->Multi());
  EXPECT_EQ(MainSheetCaption(*page), "Основные");
}

// Apply checks validity first and writes only when the page is valid. The write marks Device(0)
// modified.
TEST_F(PageContractTest, ApplyWritesOneNodeAndMarksItModified) {
  OpenNumbered(2);
  auto page = Page({&Device(0)});

  page->Apply();

  EXPECT_EQ(page->Calls, (std::vector<std::string>{"IsValidSingle", "SetSingleParams"}));
  EXPECT_TRUE(Device(0).IsModified());
}

TEST_F(PageContractTest, AnInvalidPageAppliesNothing) {
  OpenNumbered(1);
  auto page = Page({&Device(0)});
  page->Valid = false;

  page->Apply();

  EXPECT_EQ(page->Calls, (std::vector<std::string>{"IsValidSingle"}));
  EXPECT_FALSE(Device(0).IsModified());
}

TEST_F(PageContractTest, AMultiNodeApplyRunsSetMultiParamsOnly) {
  OpenNumbered(2);
  auto page = Page({&Device(0), &Device(1)});

  page->Apply();

  EXPECT_EQ(page->Calls, (std::vector<std::string>{"IsValidMulti", "SetMultiParams"}));
}

// The list page bound to two devices reports Multi but marks neither device modified.
TEST_F(PageContractTest, TheListPageAppliesNothingToTheNodesOfAMultiNodeEdit) {
  OpenNumbered(2);
  auto nodes = NodesOf({&Device(0), &Device(1)});
  auto page = OpenPage<TFrmDeviceDefault>(*window_, std::move(nodes), {});

  page->Apply();

  EXPECT_TRUE(page->Multi());
  EXPECT_FALSE(Device(0).IsModified());
  EXPECT_FALSE(Device(1).IsModified());
}

// The exception is logged and the page drops its node. Clearing FailApply and applying again still
// reaches SetSingleParams, so the page remains usable.
TEST_F(PageContractTest, AFailedApplyIsLoggedAndThePageForgetsItsNodeButStaysUsable) {
  OpenNumbered(1);
  auto page = Page({&Device(0)}, /*failApply=*/true);

  page->Apply();

  EXPECT_NE(DiagnosticLog().find("TFrmDeviceCustom.SetSingleParams: Exception"), std::string::npos);
  EXPECT_EQ(page->NodeData(), nullptr);
  EXPECT_FALSE(Device(0).IsModified());
  page->FailApply = false;
  page->Apply();
  EXPECT_EQ(page->Calls.back(), "SetSingleParams");
}

// The text given during loading is dropped, and the node keeps "Прибор 1". After binding two
// nodes, the text change and the icon change reach both of them, and the icon sets both the image
// index and the selected index.
TEST_F(PageContractTest, NodeTextAndIconChangesReachEveryNodeButNotWhileLoading) {
  OpenNumbered(2);
  auto page = std::make_unique<RecordingPage>(*window_);
  page->TextWhileLoading = "Во время загрузки";
  page->SetNodes(NodesOf({&Device(0)}), {});
  EXPECT_EQ(Device(0).GetTreeNode()->Text(), "Прибор 1");

  page->TextWhileLoading.clear();
  page->SetNodes(NodesOf({&Device(0), &Device(1)}), {});
  page->ChangeNodeText("Новое имя");
  page->ChangeNodeIcon(15);

  for (std::size_t index = 0; index < 2; ++index) {
    const NodeTreeItem& node = *Device(index).GetTreeNode();
    EXPECT_EQ(node.Text(), "Новое имя");
    EXPECT_EQ(node.ImageIndex(), 15);
    EXPECT_EQ(node.SelectedIndex(), 15);
  }
}

// DoModified calls the callback only while the page is valid, so the second call leaves the count
// at 1.
TEST_F(PageContractTest, ModificationsAreReportedOnlyWhenValid) {
  OpenNumbered(1);
  auto page = Page({&Device(0)});

  page->DoModified();
  EXPECT_EQ(Modifications, 1);
  page->Valid = false;
  page->DoModified();
  EXPECT_EQ(Modifications, 1);
}

// CanLeave asks only the part that matches the binding, and returns what that part answered.
TEST_F(PageContractTest, LeavingIsDecidedBySingleOrMultiPart) {
  OpenNumbered(2);
  for (const bool multi : {false, true}) {
    auto page = multi ? Page({&Device(0), &Device(1)}) : Page({&Device(0)});
    page->Leaves = false;
    EXPECT_FALSE(page->CanLeave());
    EXPECT_EQ(page->Calls, (std::vector<std::string>{multi ? "CanLeaveMulti" : "CanLeaveSingle"}));
  }
}

// Deleting the widget clears the stored focus control, so GetFocusControl returns null rather than
// the deleted pointer.
TEST_F(PageContractTest, TheFocusControlIsForgottenWithTheControl) {
  OpenNumbered(1);
  auto page = Page({&Device(0)});
  auto* edit = new QWidget(&page->GetMainSheet());

  page->SetFocusControl(edit);
  EXPECT_EQ(page->GetFocusControl(), edit);
  delete edit;
  EXPECT_EQ(page->GetFocusControl(), nullptr);
}

}  // namespace
}  // namespace pyratune
