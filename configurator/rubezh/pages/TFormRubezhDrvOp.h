#pragma once

#include "configurator/framework/controls/TLiteOpenDialog.h"
#include "configurator/framework/pages/TFrmDeviceCustom.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace configurator {
class TNumberEdit;
}

namespace pyratune {

class RubezhConfigCommands;
class TRubezhOptions;

// The page of the driver's settings node (TRubezhOptions): the connection to the FireSec
// integration client, the exchange logging, and the import of a FireSec configuration file and
// the clearing of the imported configuration, which it asks of the window (RubezhConfigCommands).
// A value the user left unusable (an empty address, a port that is no number) keeps the node's
// value and is shown again when the page is left. UI thread only.
class TFormRubezhDrvOp : public TFrmDeviceCustom {
  Q_OBJECT

 public:
  explicit TFormRubezhDrvOp(PageWindow& window);

  QLineEdit& IPEdit() const { return *IPEdit_; }
  configurator::TNumberEdit& PortServerEdit() const { return *PortServerEdit_; }
  configurator::TNumberEdit& PortClientEdit() const { return *PortClientEdit_; }
  QCheckBox& LogCheckBox() const { return *LogCheckBox_; }
  QPushButton& ExportButton() const { return *ExportButton_; }
  QLabel& ClearLink() const { return *ClearLink_; }

 protected:
  // The controls take Ip, PortServer, PortClient and Logging of the settings node.
  void LoadSingle() override;
  // The usable values go into the settings node, then the base marks it modified; they reach the
  // host when the node is saved.
  void SetSingleParams() override;
  // Some control differs from the node; false when the page has no settings node.
  bool IsValidSingle() override;
  // Empty edits show the node's values again; the page can always be left.
  bool CanLeaveSingle() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ParamChange();
  void ExportButtonClick();
  void ClearLinkClick();
  void LinkMouseEnter();
  void LinkMouseLeave();

  TRubezhOptions* Options() const;
  // What the window offers for the import and the clearing; null, after telling the user so,
  // when it offers neither.
  RubezhConfigCommands* Commands();

  QGroupBox* ExportGroupBox_;
  QLabel* ExportLabel_;
  QPushButton* ExportButton_;
  QLabel* ClearLink_;
  QLabel* WarningImage_;
  QLabel* WarningLabel_;
  QGroupBox* ConnectionGroupBox_;
  QLabel* IPLabel_;
  QLineEdit* IPEdit_;
  QLabel* PortServerLabel_;
  configurator::TNumberEdit* PortServerEdit_;
  QLabel* PortClientLabel_;
  configurator::TNumberEdit* PortClientEdit_;
  QCheckBox* LogCheckBox_;
  configurator::TLiteOpenDialog OpenDialog_;
};

}  // namespace pyratune
