#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>

#include "configurator/framework/pages/TFrmDeviceCustom.h"

class QAction;
class QLabel;
class QMenu;

namespace pyratune {

class NodeListView;
class NodeTreeItem;
class TObjectInfo;

// The list page of container nodes: the children of the main node as a list in the window's view
// style, beside an information panel (paWeb) that describes the selection. A double click on an
// item, or a click on the item's title in the panel, takes the window to that node. Presses in
// the list adapt the window's actions to the item pressed (or to the page's node on empty
// space); a right click pops up the window's node menu for the item, or on empty space that menu
// followed by the list's own menu (pmList: view style, sorting, arrangement, refresh).
//
// The page keeps the window's view settings: it takes the view style and the automatic
// arrangement from the window when it fills its list, tells the window when the user changes
// them, and hands its view style back when it closes. UI thread only.
class TFrmDeviceDefault : public TFrmDeviceCustom {
  Q_OBJECT

 public:
  explicit TFrmDeviceDefault(PageWindow& window);
  ~TFrmDeviceDefault() override;

  // The base binding, then the list filled for NodeData and the panel shown when the window
  // wants it.
  void SetNodes(std::unique_ptr<TListNodes> nodes, Notification onModified) override;

  std::optional<std::vector<TCustomNodeData*>> FocusedListSelection() const override;

  // ---- What the window asks of a list page ----

  // 0 large icons, 1 small icons, 2 list, 3 table; the window is told when its style differs.
  void SetPageViewStyle(int style);
  int PageViewStyle() const { return pageViewStyle_; }
  // Automatic arrangement of the icons (miAuto); the window is told when its setting differs.
  void SetAutoArrange(bool autoArrange);
  bool AutoArrange() const;
  void miNameClick();
  void miDataClick();
  void miArrangeIconsClick();
  virtual void RefreshList();
  bool HasSelectedItem() const;
  void ClearSelection();

  // ---- Parts ----

  // Fills the list with the children of `node`'s tree node, in tree order, and applies the
  // window's view style and arrangement.
  virtual void FillList(TCustomNodeData* node);
  // The image of a child's list item.
  virtual int GetItemImage(const NodeTreeItem& node) const;
  // Describes the list's selection in the information panel.
  virtual void WriteObjectInfo();

  // The menu for a press at DownPoint: the window's node menu adapted to the item pressed or
  // selected; on empty space a menu of the page's own holding copies of that menu's items for
  // NodeData, a separator and copies of pmList's items.
  QMenu* BuildPopupMenu();
  // Pops `menu` up at DownPoint; nothing without a menu.
  void PopupAt(QMenu* menu);
  // All selected items show nodes of the same class as `node`.
  bool AllSelectedOfClass(const TCustomNodeData& node) const;

  NodeListView& ListView() const { return *listView_; }
  TObjectInfo& ObjectInfo() const { return *imInfo_; }
  QWidget& InfoPanel() const { return *paWeb_; }
  QMenu& ListMenu() const { return *pmList_; }
  QAction& SelectAllAction() const { return *actionSelectAll_; }
  // Where the mouse last went down in the list, in the coordinates of the list's viewport.
  QPoint DownPoint() const { return downPoint_; }

 private:
  void CreateListMenu();
  void miAutoClick();
  void miRefreshClick() { RefreshList(); }
  void ListViewMouseDown(QPoint point, Qt::MouseButton button);
  void ListViewDblClick(QPoint point);
  void imInfoClick();
  void ActionSelectAllExecute();
  // The node of the first selected item, or null.
  TCustomNodeData* SelectedNode() const;

  QWidget* panel_;
  QWidget* paWeb_;
  QLabel* imLogo_;
  TObjectInfo* imInfo_;
  NodeListView* listView_;
  QMenu* pmList_;
  // miIcon, miSmallIcon, miList, miTable: the radio items of the view styles, in style order.
  std::array<QAction*, 4> styleItems_{};
  QAction* miAuto_ = nullptr;
  QAction* actionSelectAll_;
  // The popup built for the last press on empty space.
  QPointer<QMenu> popupCopy_;
  int pageViewStyle_ = 0;
  QPoint downPoint_;
};

}  // namespace pyratune
