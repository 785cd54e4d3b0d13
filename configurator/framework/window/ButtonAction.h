#pragma once

#include <QAction>

namespace pyratune {

// A tool button's own face for a window action: its own caption, image and hints, while it
// follows the action's enabled state and triggers the action when pressed. A QToolButton takes
// every look of its default action, so a button that must look different from the menu entry of
// the same command gets one of these. Owned by its Qt parent.
class ButtonAction : public QAction {
  Q_OBJECT

 public:
  ButtonAction(QAction& action, const QIcon& icon, const QString& caption, QObject* owner);
};

}  // namespace pyratune
