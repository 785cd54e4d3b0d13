#include "configurator/rubezh/window/TFormRubezhConfig.h"

#include <QFrame>

#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/pages/RubezhPages.h"

namespace pyratune {

TFormRubezhConfig::TFormRubezhConfig(QWidget* owner) : TFmDeviceConfig(TRubezhs::New(), nullptr, owner) {
  setObjectName(QStringLiteral("FormRubezhConfig"));
  setWindowTitle(tr("Конфигуратор драйвера \"Рубеж\""));
  PageArea().setAutoFillBackground(true);
  QPalette palette = PageArea().palette();
  palette.setColor(QPalette::Window, Qt::white);
  PageArea().setPalette(palette);
}

std::unique_ptr<TFrmDeviceCustom> TFormRubezhConfig::CreatePage(
    const PageClass& pageClass, std::unique_ptr<TListNodes> nodes,
    TFrmDeviceCustom::Notification onModified) {
  if (&pageClass == &kFormRubezhDrvOp || &pageClass == &kFormRubezhDevice)
    return OpenRubezhPage(pageClass, *this, std::move(nodes), std::move(onModified));
  return TFmDeviceConfig::CreatePage(pageClass, std::move(nodes), std::move(onModified));
}

}  // namespace pyratune
