#pragma once

#include <string>

#include "common/host/PluginInterfaces.h"
#include "configurator/rubezh/import/ImportDialogue.h"

namespace pyratune {

// The import's dialogue for a caller without a window: the questions are answered by the
// caller's options (rename, allow removals), and every question, answer and notice goes to the
// caller's report as a message, the progress as progress. Nothing asks to abort. UI thread only.
class ReportImportDialogue : public ImportDialogue {
 public:
  // `report` may be null: nothing is reported then.
  ReportImportDialogue(IPyratuneImportReport* report, bool rename, bool allowRemovals);

  void RunStarted() override {}
  void RunEnded() override {}
  bool AskRename() override;
  bool ConfirmDeletions(const std::string& message) override;
  void ShowInvalidFile() override;
  void ShowCancelled() override;
  void ShowFailure(const ImportChanges& changes, const std::string& reason) override;
  void StartProgress(int maximum) override;
  void StepProgress() override;
  void EndProgress() override {}
  bool AbortRequested() override { return false; }
  void KeepResponsive() override {}

  // Reports `text`, line by line (its line ends, CR LF or LF or a lone CR, are not passed on).
  void Message(const std::string& text) const;
  void Line(const std::string& text) const;

 private:
  IPyratuneImportReport* report_;
  const bool rename_;
  const bool allowRemovals_;
  LONG done_ = 0;
  LONG total_ = 0;
};

}  // namespace pyratune
