/*
 * Sets up the Rubezh configuration window. The constructor builds the driver root, puts the
 * progress strip above the tree, and hands the strip and the page area to the one import dialogue
 * the window keeps for every import. Page creation sends the two Rubezh page classes to the Rubezh
 * pages and leaves every other class to the framework. Import and clear both act on the driver
 * that ShownDriver finds, and do nothing when it finds none.
 */
#include "configurator/rubezh/window/TFormRubezhConfig.h"

#include <QFrame>

#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/import/ClearConfig.h"
#include "configurator/rubezh/import/RubezhImport.h"
#include "configurator/rubezh/pages/RubezhPages.h"
#include "configurator/rubezh/window/ImportProgressPanel.h"
#include "configurator/rubezh/window/WindowImportDialogue.h"

namespace pyratune {

TFormRubezhConfig::TFormRubezhConfig(QWidget* owner)
    : TFmDeviceConfig(TRubezhs::New(), nullptr, owner),
      progressPanel_(new ImportProgressPanel(this)),
      importDialogue_(std::make_unique<WindowImportDialogue>(*progressPanel_, PageArea())) {
  setObjectName(QStringLiteral("FormRubezhConfig"));
  setWindowTitle(tr("Конфигуратор драйвера \"Рубеж\""));
  AddPanelAboveTree(*progressPanel_);
  // Qt paints the palette's Window colour only when auto-fill is on, so this gives the page area
  // its white background.
  PageArea().setAutoFillBackground(true);
  QPalette palette = PageArea().palette();
  palette.setColor(QPalette::Window, Qt::white);
  PageArea().setPalette(palette);
}

TFormRubezhConfig::~TFormRubezhConfig() = default;

std::unique_ptr<TFrmDeviceCustom> TFormRubezhConfig::CreatePage(
    const PageClass& pageClass, std::unique_ptr<TListNodes> nodes,
    TFrmDeviceCustom::Notification onModified) {
  // The page classes are compared by address, so only the kFormRubezhDrvOp and kFormRubezhDevice
  // objects themselves match.
  if (&pageClass == &kFormRubezhDrvOp || &pageClass == &kFormRubezhDevice)
    return OpenRubezhPage(pageClass, *this, std::move(nodes), std::move(onModified));
  return TFmDeviceConfig::CreatePage(pageClass, std::move(nodes), std::move(onModified));
}

TRubezhDrv* TFormRubezhConfig::ShownDriver() {
  const TCustomNodeData* current = Controller().Current();
  if (current && current->Driver)
    return dynamic_cast<TRubezhDrv*>(current->Driver);
  // With no current node, or a node without a driver, the root's first child is used; dynamic_cast
  // gives nullptr when that child is not a TRubezhDrv.
  return Drivers().GetChildCount() > 0 ? dynamic_cast<TRubezhDrv*>(Drivers().GetChild(0)) : nullptr;
}

void TFormRubezhConfig::ImportConfig(const std::filesystem::path& file) {
  // Each call makes a new RubezhImport, but all of them share the window's dialogue and its
  // progress strip.
  if (TRubezhDrv* driver = ShownDriver())
    RubezhImport(*this, Controller(), *driver, *importDialogue_).ImportConfig(file);
}

void TFormRubezhConfig::ClearConfig() {
  if (TRubezhDrv* driver = ShownDriver())
    pyratune::ClearConfig(*this, *driver);
}

}  // namespace pyratune
