/*
 * Runs Qt's non-native file dialog from the public fields of TLiteOpenDialog and copies the choice
 * back into them. Execute refuses to run again while a dialog is open, using a static flag that is
 * reset on every return. It installs the Russian Qt texts, turns the filter text into Qt name
 * filters, and keeps a ContextMenuBlocker alive for the whole modal run.
 */
#include "configurator/framework/controls/TLiteOpenDialog.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QScopedValueRollback>

#include "configurator/framework/controls/ContextMenuBlocker.h"
#include "configurator/framework/controls/FileFilter.h"
#include "configurator/framework/controls/QtRussianTexts.h"

namespace configurator {
namespace {

QFileDialog::FileMode ModeFor(TLiteOpenDialog::OpenOptions options) {
  // Multi-select wins over FileMustExist, and it too only admits existing files. Without either
  // flag any name, even a new one, can be confirmed.
  if (options.testFlag(TLiteOpenDialog::OpenOption::AllowMultiSelect))
    return QFileDialog::ExistingFiles;
  if (options.testFlag(TLiteOpenDialog::OpenOption::FileMustExist))
    return QFileDialog::ExistingFile;
  return QFileDialog::AnyFile;
}

}  // namespace

TLiteOpenDialog::TLiteOpenDialog()
    : Filter(QCoreApplication::translate("TLiteCommonDialog", "Все файлы (*.*)|*.*")) {}

bool TLiteOpenDialog::Execute(QWidget* owner) {
  static bool running = false;  // the dialog open on the UI thread, if any
  if (running)
    return false;
  // The rollback clears the flag on every return path, the early ones below included.
  const QScopedValueRollback<bool> runningNow(running, true);
  InstallQtRussianTexts();

  QFileDialog dialog(owner ? owner : QApplication::activeWindow(), Title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(ModeFor(Options));
  const QStringList filters = QtNameFilters(Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1 and is clamped: 0 selects the first filter, and 9 with three
    // filters selects the third.
    dialog.selectNameFilter(filters.at(std::clamp<qsizetype>(FilterIndex, 1, filters.size()) - 1));
  }
  if (!DefaultExt.isEmpty())
    dialog.setDefaultSuffix(DefaultExt);
  if (!InitialDir.isEmpty())
    dialog.setDirectory(InitialDir);
  if (!FileName.isEmpty())
    dialog.selectFile(FileName);

  const ContextMenuBlocker noContextMenu(dialog);
  // When the dialog is cancelled or no file comes back, the output fields keep their earlier
  // values.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  Files = dialog.selectedFiles();
  FileName = Files.front();
  // The shown filter is looked up among the generated filters; if it is not among them,
  // FilterIndex keeps its old value.
  if (const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0)
    FilterIndex = static_cast<int>(chosen) + 1;
  return true;
}

}  // namespace configurator
