#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

namespace configurator {

class TCountEdit;

// The dialog that asks how many items to add. The caller sets the counter's maximum, its value 1
// and the label's text, runs the dialog modally and reads the counter after OK; the value read then
// always lies within the range. Enter is "Добавить", Esc "Отмена". Owned by the caller (Qt
// parent: the window it is centred on). UI thread only.
class TFormAddMultiple : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAddMultiple(QWidget* owner);

  QLabel& CountDesc() { return *countDesc_; }
  TCountEdit& CountEdit() { return *countEdit_; }
  QPushButton& AddButton() { return *addButton_; }
  QPushButton& CancelButton() { return *cancelButton_; }

 private:
  void acAddExecute();
  void acCancelExecute();

  QLabel* countDesc_;
  TCountEdit* countEdit_;
  QAction* acAdd_;
  QAction* acCancel_;
  QPushButton* addButton_;
  QPushButton* cancelButton_;
};

}  // namespace configurator
