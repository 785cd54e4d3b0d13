#pragma once

#include <memory>

#include "configurator/framework/window/TFmDeviceConfig.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/pages/RubezhConfigCommands.h"

namespace pyratune {

class ImportProgressPanel;
class TRubezhDrv;
class WindowImportDialogue;

// The Rubezh configurator's main window: the framework's configuration window over the Rubezh
// drivers of the configurator's core, which must be set while the window is made, showing the
// Rubezh pages for the settings and the items. The settings page imports a FireSec configuration
// file into the driver shown, or clears it, through this window, which shows the import's
// progress in a strip above the tree. The window owns its root. UI thread only.
class TFormRubezhConfig : public TFmDeviceConfig, public RubezhConfigCommands {
  Q_OBJECT

 public:
  explicit TFormRubezhConfig(QWidget* owner = nullptr);
  ~TFormRubezhConfig() override;

  TRubezhs& Drivers() { return static_cast<TRubezhs&>(*Root()); }
  ImportProgressPanel& ProgressPanel() const { return *progressPanel_; }

  // Imports into the driver of the current node; nothing without a driver.
  void ImportConfig(const std::filesystem::path& file) override;
  void ClearConfig() override;

 protected:
  std::unique_ptr<TFrmDeviceCustom> CreatePage(const PageClass& pageClass,
                                               std::unique_ptr<TListNodes> nodes,
                                               TFrmDeviceCustom::Notification onModified) override;

 private:
  // The driver the current node belongs to; the first driver when no node is current.
  TRubezhDrv* ShownDriver();

  ImportProgressPanel* progressPanel_;
  std::unique_ptr<WindowImportDialogue> importDialogue_;
};

}  // namespace pyratune
