#include "configurator/rubezh/entry/ModalRun.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace pyratune {
namespace {

// Ends the loop when the window is hidden by the program or by its close. A hide that the window
// system reports (the window minimised) leaves the window open, so it does not count.
class HideWatch : public QObject {
 public:
  HideWatch(QWidget& window, QEventLoop& loop) : window_(&window), loop_(loop) {
    window_->installEventFilter(this);
  }
  ~HideWatch() override {
    if (window_)
      window_->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous())
      loop_.quit();
    return false;
  }

 private:
  // Null once the window is gone.
  QPointer<QWidget> window_;
  QEventLoop& loop_;
};

}  // namespace

void RunModal(QWidget& window) {
  QEventLoop loop;
  QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
  {
    const HideWatch watch(window, loop);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    if (window.isVisible())
      loop.exec(QEventLoop::DialogExec);
  }
}

}  // namespace pyratune
