/*
 * Implements the import dialogue for callers without a window. Fixed answers given at construction
 * stand in for the questions, and every question, notice and progress step goes to an optional
 * report object. Text is split into lines before each report call. StartProgress resets the
 * progress counters and StepProgress advances them.
 */
#include "configurator/rubezh/headless/ReportImportDialogue.h"

#include "common/com/Bstr.h"
#include "configurator/rubezh/import/NoticeImportDialogue.h"

namespace pyratune {

ReportImportDialogue::ReportImportDialogue(IPyratuneImportReport* report, bool rename,
                                           bool allowRemovals)
    : report_(report), rename_(rename), allowRemovals_(allowRemovals) {}

namespace {

// Calls `emit` with each line of `text`, whatever its line ends.
template <class Emit>
void ForEachLine(const std::string& text, Emit emit) {
  std::size_t start = 0;
  // The condition uses <= so an empty text still gives one empty line, and a text ending in a line
  // break gives a final empty line after it.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    emit(text.substr(start, end - start));
    if (end == text.size())
      break;
    // A CR LF pair is skipped as one break, and a lone CR or LF as one each: "a\r\nb" gives "a"
    // and "b", while "a\n\rb" gives "a", "" and "b".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

}  // namespace

void ReportImportDialogue::Message(const std::string& text) const {
  if (report_)
    ForEachLine(text, [this](const std::string& line) { report_->Message(com::Bstr(line).Get()); });
}

void ReportImportDialogue::Line(const std::string& text) const {
  if (report_)
    ForEachLine(text, [this](const std::string& line) { report_->Line(com::Bstr(line).Get()); });
}

bool ReportImportDialogue::AskRename() {
  Message(std::string(NoticeImportDialogue::kRenameQuestion) +
          (rename_ ? " yes (--rename)" : " no (without --rename)"));
  return rename_;
}

bool ReportImportDialogue::ConfirmDeletions(const std::string& message) {
  Message(message);
  if (!allowRemovals_)
    Message("nothing was changed: run again with --yes to allow these removals");
  return allowRemovals_;
}

void ReportImportDialogue::ShowInvalidFile() {
  Message(NoticeImportDialogue::kInvalidFileText);
}

void ReportImportDialogue::ShowCancelled() {
  Message(NoticeImportDialogue::kCancelledText);
}

void ReportImportDialogue::ShowFailure(const ImportChanges& changes, const std::string& reason) {
  Message(NoticeImportDialogue::FailureText(changes, reason));
}

void ReportImportDialogue::StartProgress(int maximum) {
  done_ = 0;
  total_ = maximum;
  if (report_)
    report_->Progress(done_, total_);
}

void ReportImportDialogue::StepProgress() {
  ++done_;
  if (report_)
    report_->Progress(done_, total_);
}

}  // namespace pyratune
