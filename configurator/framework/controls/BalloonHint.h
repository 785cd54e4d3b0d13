#pragma once

#include <QString>

class QWidget;

namespace configurator {

class TBalloonWindow;

// The balloon hint that points at an invalid input: one balloon at a time for the whole
// configurator, and what it showed is remembered so that it can be shown again after the window
// moved. The remembered control is watched: once it is destroyed nothing is shown for it again.
// UI thread only.

// Icon kinds, taken modulo 4.
inline constexpr int kBalloonNoIcon = 0;
inline constexpr int kBalloonInformation = 1;
inline constexpr int kBalloonWarning = 2;
inline constexpr int kBalloonError = 3;

// Removes any balloon, then shows one at the caret of `control` (its lower edge below the caret;
// the left edge of controls without a text caret) and remembers control, icon, title and text.
// With no control, the balloon is removed and nothing is remembered.
void ShowBalloon(QWidget* control, int iconKind, const QString& title, const QString& text);
// Removes the balloon but remembers what it showed.
void HideBalloon();
// Removes the balloon and forgets it.
void CloseBalloon();
// Shows the remembered balloon again at the control's current position; nothing when nothing is
// remembered.
void ReshowBalloon();

// The balloon on screen, if any (owned by its control's window).
TBalloonWindow* CurrentBalloon();

}  // namespace configurator
