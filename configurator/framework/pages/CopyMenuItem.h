#pragma once

class QAction;
class QMenu;

namespace pyratune {

// A copy of a menu item for another menu, owned by `menu` (which it is not added to): object
// name, caption, icon, enabled, visible, separator, checkable and checked state, radio group and
// its sub-menu with all their items. Choosing the copy chooses the original, which runs the
// original's handler and action; once the original is gone the copy does nothing.
QAction* CopyMenuItem(QAction& item, QMenu& menu);

// Appends copies of all items of `from` to `to`. An item that cannot be copied is left out and
// logged; the others are still copied.
void AppendMenuCopies(const QMenu& from, QMenu& to);

}  // namespace pyratune
