/*
 * Swallows context-menu requests aimed at one widget and its descendants by filtering every event
 * of the application. A context-menu event, or a right-button press, release or double click, is
 * consumed when its target lies in the root's subtree; all other events pass.
 */
#include "configurator/framework/controls/ContextMenuBlocker.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace configurator {
namespace {

bool OpensContextMenu(const QEvent& event) {
  switch (event.type()) {
    case QEvent::ContextMenu:
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    default:
      return false;
  }
}

}  // namespace

ContextMenuBlocker::ContextMenuBlocker(QWidget& root) : root_(&root) {
  QCoreApplication::instance()->installEventFilter(this);
}

ContextMenuBlocker::~ContextMenuBlocker() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool ContextMenuBlocker::eventFilter(QObject* watched, QEvent* event) {
  // Non-widget objects and events that open no context menu pass on unchanged.
  if (!root_ || !watched->isWidgetType() || !OpensContextMenu(*event))
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  // A right click on a widget outside the root's subtree still reaches that widget.
  return widget == root_ || root_->isAncestorOf(widget);
}

}  // namespace configurator
