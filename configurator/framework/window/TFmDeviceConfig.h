#pragma once

#include <memory>

#include <QMainWindow>
#include <QTimer>

#include "configurator/framework/ControllerWindow.h"
#include "configurator/framework/TCustomDeviceNode.h"
#include "configurator/framework/TListNodes.h"
#include "configurator/framework/pages/PageWindow.h"
#include "configurator/framework/pages/TFrmDeviceCustom.h"
#include "configurator/framework/window/NavigationHistory.h"

class QFrame;
class QSplitter;
class QToolBar;
class QVBoxLayout;

namespace pyratune {

class NodeTreeView;
class TFrmDeviceDefault;

// The configuration window: a tool bar, the tree of the driver nodes on the left, the property
// page of the selected node on the right and a status bar. It owns the tree controller, keeps the
// history of visited nodes, keeps its placement and view settings in the registry group
// "Forms/<object name>", asks before closing with unsaved changes, and offers add, add several,
// delete, multi-node properties, save, expand and collapse, and the list pages' view styles.
//
// A driver's window derives from it: it hands over its root node object and its controller class,
// creates the pages of its own page classes (CreatePage) and adds its own commands. The root
// either belongs to the window, which frees it after its tree, or to whoever created the window
// and then must outlive it. UI thread only.
class TFmDeviceConfig : public QMainWindow, public ControllerWindow, public PageWindow {
  Q_OBJECT

 public:
  // Creates the window's tree controller (NodeClass); null: the framework's own.
  using NodeClass = std::unique_ptr<TCustomDeviceNode> (*)(ControllerWindow& window);

  TFmDeviceConfig(TDrvsNodeData* root, NodeClass nodeClass, QWidget* owner = nullptr);
  TFmDeviceConfig(std::unique_ptr<TDrvsNodeData> root, NodeClass nodeClass,
                  QWidget* owner = nullptr);
  ~TFmDeviceConfig() override;

  // The user saved in this window; read after it has closed.
  bool Saved() const { return saved_; }
  // The page of the current node; null when none is open.
  TFrmDeviceCustom* CurrentPage() const;
  const NavigationHistory& History() const { return history_; }
  const TListNodes* MultiNodes() const { return multiNodes_.get(); }
  // paFramePlace, where the pages go.
  QFrame& PageArea() const { return *paFramePlace_; }

  // The history commands and their drop-downs.
  void acBackExecute();
  void acForwardExecute();
  // Fills pmHBack or pmHForward as they pop up.
  void FillBackMenu();
  void FillForwardMenu();
  // Cycles the current list page through the view styles.
  void tbViewStyleClick();

  // ---- ControllerWindow ----
  QWidget& Form() override { return *this; }
  QTreeWidget& TreeView() override;
  QMenu& DrvsMenu() override { return *pmDrvs_; }
  QMenu& AddMenu() override { return *pmAdd_; }
  QToolButton& AddButton() override { return *tbAdd_; }
  QAction& AddAction() override { return *actAdd_; }
  QAction& DeleteAction() override { return *actDelete_; }
  QAction& PropertiesAction() override { return *actProperties_; }
  QAction& LoadFromFileAction() override { return *actLoadFromFile_; }
  QAction& SaveAction() override { return *actSave_; }
  TDrvsNodeData* Root() override { return root_; }
  void TreeViewChange(NodeTreeItem* node) override;
  void DeleteNode(NodeTreeItem& node) override;
  void ShowAddMenu() override;
  void ForgetMultiNodes() override { multiNodes_.reset(); }

  // ---- PageWindow ----
  void PlacePage(QWidget& page) override;
  TCustomDeviceNode& Controller() override { return *controller_; }
  int ViewStyle() const override { return viewStyle_; }
  void SetViewStyle(int style) override;
  bool GetAutoSort() const override;
  void SetAutoSort(bool autoSort) override;
  bool ShowsInfoPanel() const override;
  void PostNavigate(const TCustomNodeData* node) override;

 protected:
  // A page of `pageClass` for `nodes`; the framework knows its list page. A derived window
  // creates the pages of its own classes and leaves the others to this one. Null for a class
  // nobody knows: the node then shows no page.
  virtual std::unique_ptr<TFrmDeviceCustom> CreatePage(const PageClass& pageClass,
                                                       std::unique_ptr<TListNodes> nodes,
                                                       TFrmDeviceCustom::Notification onModified);
  // Adds one item, or asks how many when two or more addresses are free.
  virtual void actAddExecute();
  // Asks how many items to add from the first free address on.
  virtual void actAddMultipleExecute();

  // Closes the page, frees the controller and the tree, and stores the settings. Runs once, when
  // the window goes.
  void TearDown();

  // Puts `panel` across the window between the tool bar and the tree.
  void AddPanelAboveTree(QWidget& panel);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // The tree getting the focus (TreeViewEnter).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateTree();

  // Restores the placement and the view settings, gives the menus their images, fills the tree.
  void FormShow();
  void InitTree();
  void KeepCaptionVisible();
  // Whether the tree may move from the current node to `target`.
  bool TreeViewChanging(NodeTreeItem* target);
  void TreeViewMouseDown(NodeTreeItem* node, Qt::MouseButton button, QPoint globalPosition);
  void TreeViewEnter();
  void MultiNodeLook(const QModelIndex& index, QStyleOptionViewItem& option);
  // Opens a page of the current node's class for `nodes` as its Frame.
  void OpenNodePage(TCustomNodeData& node, std::unique_ptr<TListNodes> nodes);
  void SelectNode(TCustomNodeData* node);
  // Selects the entry `step` places away in the history (refused by the page: nothing moves).
  void GoThroughHistory(int step);
  void FillHistoryMenu(QMenu& menu, const std::vector<int>& positions);
  void HistoryMenuClick(int position);
  void UpdateHistoryActions();
  void RemoveFromHistory(NodeTreeItem& node);
  TFrmDeviceDefault* CurrentListPage() const;
  void ShowAddDialog(int maximum, const std::function<void(int count)>& add);

  void actDeleteExecute();
  void actPropertiesExecute();
  void actSaveExecute();
  void miCaptionsClick();
  void miStatusBarClick();
  void miLogoInformClick();
  void ExpandSelected(bool expand);
  void pmViewPopup();

  // Declared first, so that it goes last: after the tree that shows it.
  std::unique_ptr<TDrvsNodeData> ownedRoot_;
  TDrvsNodeData* root_;
  std::unique_ptr<TCustomDeviceNode> controller_;
  NavigationHistory history_;
  std::unique_ptr<TListNodes> multiNodes_;
  bool saved_ = false;
  int viewStyle_ = 0;
  bool destroying_ = false;
  bool deleting_ = false;
  bool shown_ = false;
  bool tornDown_ = false;

  QAction* acBack_;
  QAction* acForward_;
  QAction* actAdd_;
  QAction* actAddMultiple_;
  QAction* actDelete_;
  QAction* actProperties_;
  QAction* actClose_;
  QAction* actSave_;
  QAction* actLoadFromFile_;

  QMenu* pmDrvs_;
  QMenu* pmAdd_;
  QMenu* pmHBack_;
  QMenu* pmHForward_;
  QMenu* pmViewStyle_;
  QAction* miCaptions_;
  QAction* miStatusBar_;
  QAction* miLogoInform_;
  QMenu* miMenuSortBy_;
  QAction* miMenuSortByAuto_;
  QAction* miMenuArrangeIcons_;
  QAction* miViewStyles_[4];

  QToolBar* toolBar_;
  QToolButton* tbAdd_;
  QToolButton* tbViewStyle_;
  QVBoxLayout* clientLayout_;
  QSplitter* splitter_;
  NodeTreeView* tree_;
  QFrame* paFramePlace_;
  QTimer positionTimer_;
  QTimer tmrBaloon_;
};

}  // namespace pyratune
