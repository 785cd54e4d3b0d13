#pragma once

#include <string>

#include "configurator/rubezh/import/ImportDialogue.h"

namespace pyratune {

// The import's questions and notices as message boxes (through the notice seam), with the
// configurator's texts, captions, icons and buttons; the abort flag set by RequestAbort; pending
// events run every 10 records. It shows no progress: the configuration window derives from it
// and adds its progress strip and its page area.
class NoticeImportDialogue : public ImportDialogue {
 public:
  // Clears the abort flag.
  void RunStarted() override;
  void RunEnded() override {}

  // "Заменять названия устройств?", Yes and No, captioned with the application's title.
  bool AskRename() override;
  // The listing with OK and Cancel, caption "Внимание!", exclamation icon; true only for OK.
  bool ConfirmDeletions(const std::string& message) override;
  void ShowInvalidFile() override;
  void ShowCancelled() override;
  // Before anything changed: the invalid-file notice. Afterwards: the reason and what stays.
  void ShowFailure(const ImportChanges& changes, const std::string& reason) override;

  void StartProgress(int /*maximum*/) override {}
  void StepProgress() override {}
  void EndProgress() override {}
  bool AbortRequested() override { return abort_; }
  void KeepResponsive() override;

  // The abort button: the import stops before its next record.
  void RequestAbort() { abort_ = true; }

  // The texts, for whoever reports the same outcome elsewhere.
  static constexpr const char* kInvalidFileText = "Неверный файл конфигурации!";
  static constexpr const char* kCancelledText = "Импорт конфигурации отменён";
  static constexpr const char* kRenameQuestion = "Заменять названия устройств?";
  static constexpr const char* kCaption = "Внимание!";

  // What a failure partway through leaves behind, in the words of the notice.
  static std::string FailureText(const ImportChanges& changes, const std::string& reason);

 private:
  bool abort_ = false;
};

}  // namespace pyratune
