#pragma once

#include "configurator/framework/pages/TFrmDeviceCustom.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace pyratune {

class TRubezhItem;

// The page of a Rubezh device, input, output or zone (TRubezhItem): the node's name, which the
// user edits, and, read-only, its address, the visible parameters of its parameter document
// sorted by name, and the members of its group (or, for a zone indicator, the zones it shows).
// UI thread only.
class TFormRubezhDevice : public TFrmDeviceCustom {
  Q_OBJECT

 public:
  explicit TFormRubezhDevice(PageWindow& window);

  QLineEdit& edName() const { return *edName_; }
  QLabel& AddrLabel() const { return *AddrLabel_; }
  QTabWidget& ParamsPageControl() const { return *ParamsPageControl_; }
  QWidget& ParamsTab() const { return *ParamsTab_; }
  QWidget& ChildTab() const { return *ChildTab_; }
  QTableWidget& ParamList() const { return *ParamList_; }
  QListWidget& GroupChildList() const { return *GroupChildList_; }

  // The name edit has changed since the page was created, for whichever node it showed; loading
  // a node changes it too.
  bool NameChanged() const { return NameChanged_; }

 protected:
  // Fills the group members, name, address and parameters. A failure is logged and the page
  // forgets its node.
  void LoadSingle() override;
  // The base first (the node becomes modified), then the name goes to the node and its host
  // node.
  void SetSingleParams() override;
  // The name differs from the node's, else NameChanged; false when the page has no node.
  bool IsValidSingle() override;
  bool IsValidMulti() override { return NameChanged_; }
  // An empty name is refilled from the node; when that is empty too, the user is told and the
  // page stays.
  bool CanLeaveSingle() override;

 private:
  void edNameChange();
  // The members of the node's group list by their names; else, for a zone indicator, its zones.
  // The sheet of the members is shown only when there are some.
  void FillGroupChildList(const TRubezhItem& item);
  // The visible parameters of the node's document, sorted by name.
  void FillParamList(const TRubezhItem& item);

  QLabel* CaptionNameLabel_;
  QLineEdit* edName_;
  QLabel* AddrLabelName_;
  QLabel* AddrLabel_;
  QTabWidget* ParamsPageControl_;
  QWidget* ParamsTab_;
  QTableWidget* ParamList_;
  QWidget* ChildTab_;
  QListWidget* GroupChildList_;
  bool NameChanged_ = false;
};

}  // namespace pyratune
