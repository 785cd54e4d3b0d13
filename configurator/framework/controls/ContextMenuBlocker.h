#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace configurator {

// While it lives, no context menu can be opened inside `root`: context-menu requests (right
// click, the menu key) and right-button presses, releases and double clicks addressed to the
// widget or any widget inside it are swallowed. It filters the application's events, so widgets
// that `root` creates later are covered too. UI thread only.
class ContextMenuBlocker : public QObject {
 public:
  explicit ContextMenuBlocker(QWidget& root);
  ~ContextMenuBlocker() override;

  ContextMenuBlocker(const ContextMenuBlocker&) = delete;
  ContextMenuBlocker& operator=(const ContextMenuBlocker&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> root_;
};

}  // namespace configurator
