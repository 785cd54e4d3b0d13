/*
 * Builds the wait window shown during a background save: a fixed-size modal dialog with only a
 * title bar and one centred, bold, word-wrapped message.
 */
#include "configurator/framework/WaitWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace pyratune {

std::unique_ptr<QDialog> MakeWaitWindow(QWidget* owner) {
  auto window = std::make_unique<QDialog>(
      owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  window->setWindowTitle(QCoreApplication::translate("TCustomNodeData", "Выполняется операция..."));
  window->setFixedSize(500, 90);
  window->setModal(true);
  auto* label =
      new QLabel(QCoreApplication::translate("TCustomNodeData",
                                             "Подождите, выполняется запрос на сохранение данных"),
                 window.get());
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  // The label and the layout are children of the window and are destroyed with it.
  auto* layout = new QVBoxLayout(window.get());
  layout->addWidget(label);
  return window;
}

}  // namespace pyratune
