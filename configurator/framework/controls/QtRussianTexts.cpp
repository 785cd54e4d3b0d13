/*
 * Installs Qt's own Russian translation into the running application at most once. A dynamic
 * property on the application object marks that the installation is done, so repeat calls return
 * at once.
 */
#include "configurator/framework/controls/QtRussianTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace configurator {

namespace {

constexpr const char* kInstalledMark = "configuratorQtRussianTexts";

}  // namespace

void InstallQtRussianTexts() {
  QCoreApplication* application = QCoreApplication::instance();
  // With no application there is nothing to install into, and with the mark set the work is
  // already done.
  if (!application || application->property(kInstalledMark).toBool())
    return;
  // Owned by the application, so that it goes with it.
  auto* translator = new QTranslator(application);
  if (!translator->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A translator that fails to load is deleted rather than left as a child of the application.
    // The mark stays unset, so a later call tries again.
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  application->setProperty(kInstalledMark, true);
}

}  // namespace configurator
