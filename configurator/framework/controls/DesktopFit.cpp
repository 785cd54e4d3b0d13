/*
 * Brings a window rectangle inside the desktop rectangle, first by cutting its size to the
 * desktop's size and then by moving it inside.
 */
#include "configurator/framework/controls/DesktopFit.h"

#include <algorithm>

namespace configurator {

QRect FitWithinDesktop(const QRect& window, const QRect& desktop) {
  QRect fitted = window;
  fitted.setWidth(std::min(fitted.width(), desktop.width()));
  fitted.setHeight(std::min(fitted.height(), desktop.height()));
  // E.g. desktop 0..1919 and window at x 1800 with width 400: its right edge 2199 lies past 1919,
  // so it is moved until it ends at 1919 and starts at 1520.
  if (fitted.right() > desktop.right())
    fitted.moveRight(desktop.right());
  if (fitted.bottom() > desktop.bottom())
    fitted.moveBottom(desktop.bottom());
  // The size was cut first, so moving the right or bottom edge in can never push the left or top
  // edge out; these checks only catch windows that started left of or above the desktop.
  if (fitted.left() < desktop.left())
    fitted.moveLeft(desktop.left());
  if (fitted.top() < desktop.top())
    fitted.moveTop(desktop.top());
  return fitted;
}

}  // namespace configurator
