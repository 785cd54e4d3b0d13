#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "configurator/framework/NodePage.h"
#include "configurator/framework/TListNodes.h"

class QTabWidget;

namespace pyratune {

class PageWindow;
class TCustomNodeData;

// The base of every property page: the contract between the configuration window and the page
// that shows the selected nodes. A page edits the nodes of its node list (the first one is the
// main node, NodeData); it loads them into its controls, tells the window when the user changed
// something (DoModified), validates, applies the controls to the nodes on request (Apply), and
// may refuse to be left (CanLeave). The window creates a page with OpenPage and rebinds an open
// page of the same class to the next node with SetNodes.
//
// Layout: a tab widget filling the page with one sheet, tsMain ("Основные"), where derived pages
// put their controls. UI thread only.
class TFrmDeviceCustom : public QWidget, public NodePage {
  Q_OBJECT

 public:
  // What the window binds to its controller's MarkModified.
  using Notification = std::function<void()>;

  explicit TFrmDeviceCustom(PageWindow& window);
  ~TFrmDeviceCustom() override;

  // Unless Loading: every tree node of Nodes gets the text (respectively the image, also as
  // its selected image). The first failure ends it, and is logged.
  virtual void ChangeNodeText(const std::string& text);
  virtual void ChangeNodeIcon(int imageIndex);
  // Shows the text in a plain message box.
  virtual void ShowText(const std::string& text);
  virtual void SetFocusControl(QWidget* control) { focusControl_ = control; }
  // A control that must get the focus back after a click in the tree, e.g. an edit with an
  // invalid value; null when there is none.
  virtual QWidget* GetFocusControl() const { return focusControl_; }
  // False while Loading; otherwise IsValidMulti or IsValidSingle.
  virtual bool IsValid();
  virtual QWidget& GetMainSheet() const { return *tsMain_; }
  // LoadMulti or LoadSingle.
  virtual void LoadData();
  // Binds the page to `nodes` (taking them over) and the change notification: NodeData becomes
  // the first node's object, the page goes into the window's page area, and its controls are
  // filled with Loading set (LoadMulti with tsMain captioned "Общие", else LoadSingle).
  virtual void SetNodes(std::unique_ptr<TListNodes> nodes, Notification onModified);
  // When IsValid: SetMultiParams or SetSingleParams. A failure of SetSingleParams is logged and
  // the page forgets its node.
  virtual void Apply();
  // CanLeaveMulti or CanLeaveSingle.
  virtual bool CanLeave();

  bool Multi() const override { return multi_; }
  std::optional<std::vector<TCustomNodeData*>> FocusedListSelection() const override {
    return std::nullopt;
  }

  TCustomNodeData* NodeData() const { return nodeData_; }
  const TListNodes* Nodes() const { return nodes_.get(); }
  bool Loading() const { return loading_; }
  PageWindow& Window() const { return window_; }
  QTabWidget& PageControl() const { return *pageControl_; }

 protected:
  virtual bool IsValidSingle() { return true; }
  virtual bool IsValidMulti() { return true; }
  // Pages fill their controls from NodeData.
  virtual void LoadSingle() {}
  virtual void LoadMulti() {}
  // Pages write their controls into NodeData first and then call this, which marks it modified.
  virtual void SetSingleParams();
  virtual void SetMultiParams() {}
  virtual bool CanLeaveSingle() { return true; }
  virtual bool CanLeaveMulti() { return true; }

  // Called from the change handlers of the controls: tells the window, unless Loading or the
  // controls are not valid.
  void DoModified();
  // The page forgets its node after a failure; it stays usable.
  void ForgetNode() { nodeData_ = nullptr; }


 private:
  PageWindow& window_;
  std::unique_ptr<TListNodes> nodes_;
  TCustomNodeData* nodeData_ = nullptr;
  bool multi_ = false;
  bool loading_ = false;
  Notification onModified_;
  QPointer<QWidget> focusControl_;
  QTabWidget* pageControl_;
  QWidget* tsMain_;
};

// Creates a page of class T for `nodes` and binds it (SetNodes), with its main sheet active.
template <class T>
std::unique_ptr<T> OpenPage(PageWindow& window, std::unique_ptr<TListNodes> nodes,
                            TFrmDeviceCustom::Notification onModified) {
  auto page = std::make_unique<T>(window);
  page->SetNodes(std::move(nodes), std::move(onModified));
  page->PageControl().setCurrentWidget(&page->GetMainSheet());
  return page;
}

}  // namespace pyratune
