/*
 * Mirrors the wrapped action's enabled state and forwards presses to it.
 */
#include "configurator/framework/window/ButtonAction.h"

namespace pyratune {

ButtonAction::ButtonAction(QAction& action, const QIcon& icon, const QString& caption,
                           QObject* owner)
    : QAction(icon, caption, owner) {
  setEnabled(action.isEnabled());
  // Follows later enable changes; the line above copies the current state.
  connect(&action, &QAction::enabledChanged, this, &QAction::setEnabled);
  connect(this, &QAction::triggered, &action, &QAction::trigger);
}

}  // namespace pyratune
