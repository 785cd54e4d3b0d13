#pragma once

#include <QMetaObject>

#include "configurator/rubezh/import/NoticeImportDialogue.h"

class QWidget;

namespace pyratune {

class ImportProgressPanel;

// The import's dialogue in the Rubezh window: the message boxes of the notice dialogue, the
// progress strip shown while the records are gone through, and the page area disabled for the
// whole run. "Прервать" on the strip stops the import before its next record. UI thread only.
class WindowImportDialogue : public NoticeImportDialogue {
 public:
  WindowImportDialogue(ImportProgressPanel& panel, QWidget& pageArea);
  ~WindowImportDialogue();
  WindowImportDialogue(const WindowImportDialogue&) = delete;
  WindowImportDialogue& operator=(const WindowImportDialogue&) = delete;

  void RunStarted() override;
  void RunEnded() override;
  void StartProgress(int maximum) override;
  void StepProgress() override;
  void EndProgress() override;

 private:
  ImportProgressPanel& panel_;
  QWidget& pageArea_;
  QMetaObject::Connection abortClicks_;
};

}  // namespace pyratune
