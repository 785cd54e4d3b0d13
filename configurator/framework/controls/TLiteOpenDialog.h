#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

namespace configurator {

// The file-open dialog of the configurator: Qt's own (not the desktop's) file dialog, run modally
// on the UI thread; its event loop keeps the windows behind it painting and their timers running.
// No context menu can be opened inside it. Only one runs at a time: Execute while another is open
// returns false at once. UI thread only.
class TLiteOpenDialog {
 public:
  enum class OpenOption {
    AllowMultiSelect = 0x1,  // several files can be chosen; all of them land in Files
    FileMustExist = 0x2,     // only an existing file can be confirmed
  };
  Q_DECLARE_FLAGS(OpenOptions, OpenOption)

  QString DefaultExt;  // added to a typed name without an extension, e.g. "fsc"
  QString FileName;    // in: preselected; out: the chosen file (the first one with several)
  QStringList Files;   // out: every chosen file, with its full path
  // Descriptions and patterns alternating, separated by "|" (see QtNameFilters).
  QString Filter;
  int FilterIndex = 1;  // in and out: the filter shown, counted from 1
  QString InitialDir;
  OpenOptions Options;
  QString Title;

  TLiteOpenDialog();

  // Runs the dialog over `owner` (the active window when none is given); whether the user chose a
  // file. Cancelled, FileName, Files and FilterIndex stay as they were.
  bool Execute(QWidget* owner = nullptr);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TLiteOpenDialog::OpenOptions)

}  // namespace configurator
