/*
 * Wraps the selection model so that every move or selection of another row first asks the guard. A
 * refused request is dropped whole, so neither the current index nor the selection changes.
 */
#include "configurator/framework/window/GuardedSelectionModel.h"

namespace pyratune {

GuardedSelectionModel::GuardedSelectionModel(QAbstractItemModel* model, Guard guard,
                                             QObject* parent)
    : QItemSelectionModel(model, parent), guard_(std::move(guard)) {}

bool GuardedSelectionModel::MayMoveTo(const QModelIndex& index) const {
  // An invalid index, or another column of the current row, never reaches the guard: clearing and
  // moving within the row always pass.
  if (!index.isValid() || index.siblingAtColumn(0) == currentIndex().siblingAtColumn(0))
    return true;
  return guard_(index);
}

void GuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                            QItemSelectionModel::SelectionFlags command) {
  if (MayMoveTo(index))
    QItemSelectionModel::setCurrentIndex(index, command);
}

// The tree is single-selection: selecting an item other than the current one is a move too.
void GuardedSelectionModel::select(const QModelIndex& index,
                                   QItemSelectionModel::SelectionFlags command) {
  // Commands without Select, such as Deselect or Clear, pass unasked.
  if (!command.testFlag(QItemSelectionModel::Select) || MayMoveTo(index))
    QItemSelectionModel::select(index, command);
}

void GuardedSelectionModel::select(const QItemSelection& selection,
                                   QItemSelectionModel::SelectionFlags command) {
  // Only the first index of the range is checked, since the tree selects one row at a time.
  const bool selectsOther = command.testFlag(QItemSelectionModel::Select) && !selection.isEmpty() &&
                            !MayMoveTo(selection.indexes().value(0));
  if (!selectsOther)
    QItemSelectionModel::select(selection, command);
}

}  // namespace pyratune
