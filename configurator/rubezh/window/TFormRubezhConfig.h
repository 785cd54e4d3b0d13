#pragma once

#include <memory>

#include "configurator/framework/window/TFmDeviceConfig.h"
#include "configurator/rubezh/TRubezhs.h"

namespace pyratune {

// The Rubezh configurator's main window: the framework's configuration window over the Rubezh
// drivers of the configurator's core, which must be set while the window is made, showing the
// Rubezh pages for the settings and the items. The window owns its root. UI thread only.
class TFormRubezhConfig : public TFmDeviceConfig {
  Q_OBJECT

 public:
  explicit TFormRubezhConfig(QWidget* owner = nullptr);

  TRubezhs& Drivers() { return static_cast<TRubezhs&>(*Root()); }

 protected:
  std::unique_ptr<TFrmDeviceCustom> CreatePage(const PageClass& pageClass,
                                               std::unique_ptr<TListNodes> nodes,
                                               TFrmDeviceCustom::Notification onModified) override;
};

}  // namespace pyratune
