/*
 * Keeps one balloon for the whole application in a function-local state. ShowBalloon replaces any
 * existing balloon and remembers its arguments. HideBalloon deletes only the window, CloseBalloon
 * also forgets the control, and ReshowBalloon repeats the remembered call at the control's current
 * place. QPointer members become null once their object is destroyed.
 */
#include "configurator/framework/controls/BalloonHint.h"

#include <QPointer>
#include <QWidget>

#include "configurator/framework/controls/TBalloonWindow.h"

namespace configurator {
namespace {

struct BalloonState {
  QPointer<TBalloonWindow> Window;
  QPointer<QWidget> Control;  // remembered until CloseBalloon or its destruction
  int IconKind = kBalloonNoIcon;
  QString Title;
  QString Text;
};

BalloonState& State() {
  static BalloonState state;
  return state;
}

// Where the tail points: below the control's text caret, or at its lower left corner.
QPoint AnchorOf(const QWidget& control) {
  const QRect caret = control.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // A 24-pixel-high control whose caret rectangle starts at y 4 gives y 20, at the caret's
  // horizontal centre.
  const QPoint local = caret.isValid() ? QPoint(caret.center().x(), control.height() - caret.top())
                                       : QPoint(0, control.height());
  return control.mapToGlobal(local);
}

}  // namespace

void ShowBalloon(QWidget* control, int iconKind, const QString& title, const QString& text) {
  HideBalloon();
  BalloonState& state = State();
  state.Control = control;
  if (!control)
    return;
  // Maps any int into 0..3, negatives included: 5 gives 1, -1 gives 3.
  state.IconKind = (iconKind % 4 + 4) % 4;
  state.Title = title;
  state.Text = text;
  state.Window = new TBalloonWindow(control->window(), state.IconKind, title, text);
  state.Window->PointAt(AnchorOf(*control));
}

void HideBalloon() {
  // A window already destroyed leaves a null pointer here, and deleting null does nothing.
  delete State().Window.data();
}

void CloseBalloon() {
  HideBalloon();
  State().Control = nullptr;
}

void ReshowBalloon() {
  BalloonState& state = State();
  if (!state.Control)
    return;
  // The remembered icon kind is already in 0..3, so the mapping leaves it unchanged.
  ShowBalloon(state.Control, state.IconKind, state.Title, state.Text);
}

TBalloonWindow* CurrentBalloon() {
  return State().Window;
}

}  // namespace configurator
