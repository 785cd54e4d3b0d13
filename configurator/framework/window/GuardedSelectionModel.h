#pragma once

#include <functional>

#include <QItemSelectionModel>

namespace pyratune {

// A selection model that asks before the current item moves: the configuration tree must not
// leave a node whose page refuses to be left (an invalid value being edited). A refused move
// leaves the current item, and the selection, as they are.
class GuardedSelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  // Whether the current item may move to `target`.
  using Guard = std::function<bool(const QModelIndex& target)>;

  GuardedSelectionModel(QAbstractItemModel* model, Guard guard, QObject* parent);

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;

 private:
  bool MayMoveTo(const QModelIndex& index) const;

  Guard guard_;
};

}  // namespace pyratune
