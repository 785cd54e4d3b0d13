/*
 * Counts and hands over each showing of the dialog titled "Выполняется операция...", while the
 * watch exists, through an event filter on the whole application. The filter is installed in the
 * constructor and removed in the destructor.
 */
#include "tests/configurator/support/WaitWindowWatch.h"

#include <QCoreApplication>

namespace pyratune::testing_support {

WaitWindowWatch::WaitWindowWatch(std::function<void(QDialog&)> onShown)
    : onShown_(std::move(onShown)) {
  QCoreApplication::instance()->installEventFilter(this);
}

WaitWindowWatch::~WaitWindowWatch() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool WaitWindowWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Only a QDialog with exactly this title counts; other Show events pass untouched.
    if (dialog && dialog->windowTitle() == QStringLiteral("Выполняется операция...")) {
      ++Shown;
      if (onShown_)
        onShown_(*dialog);
    }
  }
  // Returning false lets every event, the counted ones included, go on to its target.
  return false;
}

}  // namespace pyratune::testing_support
