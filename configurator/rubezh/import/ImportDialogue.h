#pragma once

#include <string>

#include "configurator/rubezh/import/ImportOutcome.h"

namespace pyratune {

// What the import asks of whoever runs it, and what it tells them: the configuration window
// answers through message boxes and shows a progress strip, the command line answers from its
// flags and prints. Called on the UI thread, in the order of the import's steps.
class ImportDialogue {
 public:
  // The import begins: nothing may edit the tree meanwhile (the window disables its page area),
  // and an abort requested before now no longer counts.
  virtual void RunStarted() = 0;
  // The import has ended, whatever happened: the counterpart of RunStarted.
  virtual void RunEnded() = 0;

  // A file was imported before: whether the nodes that exist take the names of the new file.
  virtual bool AskRename() = 0;
  // The import would remove nodes; `message` lists them. Whether to go on.
  virtual bool ConfirmDeletions(const std::string& message) = 0;
  // The file is not a FireSec configuration; nothing changed.
  virtual void ShowInvalidFile() = 0;
  // The user declined the removals; nothing changed.
  virtual void ShowCancelled() = 0;
  // The import failed partway with `reason`; `changes` stay in the host's tree, unsaved.
  virtual void ShowFailure(const ImportChanges& changes, const std::string& reason) = 0;

  // The records to go through: every device at every level and every zone.
  virtual void StartProgress(int maximum) = 0;
  // One more record is done.
  virtual void StepProgress() = 0;
  // The progress is over (also when it never started).
  virtual void EndProgress() = 0;
  // Asked before every device and zone; once true, the import stops and skips what is left.
  virtual bool AbortRequested() = 0;
  // Every 10 records: the window lets pending events run, so that its abort button can be
  // clicked.
  virtual void KeepResponsive() = 0;

 protected:
  ~ImportDialogue() = default;
};

}  // namespace pyratune
