/*
 * Builds the dialog that asks for a count: a label bound to the count edit, then Add and Cancel
 * buttons. Each button only triggers an action, and that action also carries the keyboard
 * shortcut. Add normalises the counter before it accepts, so the value read after the dialog
 * closes lies in range even if its text was mid-edit. Cancel rejects.
 */
#include "configurator/framework/controls/TFormAddMultiple.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "configurator/framework/controls/FormFont.h"
#include "configurator/framework/controls/TCountEdit.h"

namespace configurator {
namespace {

QString Text(const char* source) {
  // Texts pass through Qt's translator under the dialog's own context, with the Russian source
  // strings as the fallback.
  return QCoreApplication::translate("TFormAddMultiple", source);
}

// The button triggers the action rather than calling a slot, so a click and the action's shortcut
// run the same code.
QPushButton* ButtonFor(QAction& action, QWidget& parent) {
  auto* button = new QPushButton(action.text(), &parent);
  button->setMinimumSize(75, 25);
  QObject::connect(button, &QPushButton::clicked, &action, &QAction::trigger);
  return button;
}

}  // namespace

TFormAddMultiple::TFormAddMultiple(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormAddMultiple"));
  setWindowTitle(Text("Добавление"));
  setFont(FormFont());
  setFixedSize(331, 108);

  countDesc_ = new QLabel(this);
  countDesc_->setObjectName(QStringLiteral("countDesc"));
  countEdit_ = new TCountEdit(this);
  countEdit_->setObjectName(QStringLiteral("countEdit"));
  countEdit_->setMinimumWidth(121);
  // A mnemonic in the label's text, once it has one, then moves the focus to the edit.
  countDesc_->setBuddy(countEdit_);

  acAdd_ = new QAction(Text("Добавить"), this);
  acAdd_->setObjectName(QStringLiteral("acAdd"));
  acAdd_->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(acAdd_, &QAction::triggered, this, &TFormAddMultiple::acAddExecute);
  // The actions are added to the dialog, so their shortcuts work wherever the focus is inside it.
  addAction(acAdd_);
  acCancel_ = new QAction(Text("Отмена"), this);
  acCancel_->setObjectName(QStringLiteral("acCancel"));
  acCancel_->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(acCancel_, &QAction::triggered, this, &TFormAddMultiple::acCancelExecute);
  addAction(acCancel_);

  addButton_ = ButtonFor(*acAdd_, *this);
  addButton_->setObjectName(QStringLiteral("addButton"));
  addButton_->setDefault(true);
  cancelButton_ = ButtonFor(*acCancel_, *this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));

  auto* counter = new QHBoxLayout;
  counter->addWidget(countEdit_);
  counter->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(addButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(countDesc_);
  layout->addLayout(counter);
  layout->addStretch();
  layout->addLayout(buttons);

  // The counter takes the focus, so the number can be typed at once.
  countEdit_->setFocus();
}

void TFormAddMultiple::acAddExecute() {
  // E.g. a pasted "0" that was never fixed up becomes the minimum before the dialog accepts.
  countEdit_->Normalise();
  accept();
}

void TFormAddMultiple::acCancelExecute() {
  reject();
}

}  // namespace configurator
