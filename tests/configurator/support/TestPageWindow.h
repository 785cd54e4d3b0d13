#pragma once

#include <vector>

#include <QWidget>

#include "configurator/framework/pages/PageWindow.h"
#include "tests/configurator/support/TestWindow.h"

namespace pyratune::testing_support {

// The test window with a page area: pages are placed below the tree, the view settings are
// plain values the test sets, and navigation requests are recorded instead of selecting.
class TestPageWindow : public TestWindow, public PageWindow {
 public:
  explicit TestPageWindow(TDrvsNodeData* root);
  // The open page goes before the page area that holds it.
  ~TestPageWindow() override { TestWindow::Controller().CloseFrame(); }

  QWidget& PageArea() { return pageArea_; }

  void PlacePage(QWidget& page) override;
  TCustomDeviceNode& Controller() override { return TestWindow::Controller(); }
  int ViewStyle() const override { return viewStyle_; }
  void SetViewStyle(int style) override { viewStyle_ = style; }
  bool GetAutoSort() const override { return autoSort_; }
  void SetAutoSort(bool autoSort) override { autoSort_ = autoSort; }
  bool ShowsInfoPanel() const override { return showsInfoPanel_; }
  void SetShowsInfoPanel(bool shows) { showsInfoPanel_ = shows; }
  void PostNavigate(const TCustomNodeData* node) override { Navigations.push_back(node); }

  std::vector<const TCustomNodeData*> Navigations;

 private:
  QWidget pageArea_;
  int viewStyle_ = 0;
  bool autoSort_ = false;
  bool showsInfoPanel_ = true;
};

}  // namespace pyratune::testing_support
