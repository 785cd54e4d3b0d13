#pragma once

#include <memory>

#include "configurator/framework/window/TFmDeviceConfig.h"
#include "configurator/rubezh/TRubezhs.h"

namespace pyratune {

namespace detail {
// Holds the window's root so that it is made before the framework's window, which shows it, and
// freed after the framework's window has torn its tree down.
struct RubezhRootHolder {
  std::unique_ptr<TRubezhs> Root = TRubezhs::New();
};
}  // namespace detail

// The Rubezh configurator's main window: the framework's configuration window over the Rubezh
// drivers of the configurator's core, which must be set while the window is made, showing the
// Rubezh pages for the settings and the items. UI thread only.
class TFormRubezhConfig : private detail::RubezhRootHolder, public TFmDeviceConfig {
  Q_OBJECT

 public:
  explicit TFormRubezhConfig(QWidget* owner = nullptr);

  TRubezhs& Drivers() const { return *Root; }

 protected:
  std::unique_ptr<TFrmDeviceCustom> CreatePage(const PageClass& pageClass,
                                               std::unique_ptr<TListNodes> nodes,
                                               TFrmDeviceCustom::Notification onModified) override;
};

}  // namespace pyratune
