/*
 * Shows the import's questions and notices as message boxes through notice::Ask and
 * notice::ShowNotice. It keeps an abort flag that is cleared when a run starts and set by
 * RequestAbort. KeepResponsive runs pending Qt events so that the user can still reach the abort
 * button.
 */
#include "configurator/rubezh/import/NoticeImportDialogue.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "common/notice/Notice.h"

namespace pyratune {

void NoticeImportDialogue::RunStarted() {
  abort_ = false;
}

bool NoticeImportDialogue::AskRename() {
  // Only an explicit Yes counts; closing the box or answering No keeps the existing names.
  return notice::Ask({kRenameQuestion, QGuiApplication::applicationDisplayName().toStdString(),
                      notice::NoticeIcon::Question, notice::Buttons::YesNo}) == notice::Answer::Yes;
}

bool NoticeImportDialogue::ConfirmDeletions(const std::string& message) {
  return notice::Ask({message, kCaption, notice::NoticeIcon::Warning, notice::Buttons::OkCancel}) ==
         notice::Answer::Ok;
}

void NoticeImportDialogue::ShowInvalidFile() {
  notice::ShowNotice({kInvalidFileText, kCaption, notice::NoticeIcon::Information});
}

void NoticeImportDialogue::ShowCancelled() {
  notice::ShowNotice({kCancelledText, kCaption, notice::NoticeIcon::Information});
}

void NoticeImportDialogue::ShowFailure(const ImportChanges& changes, const std::string& reason) {
  // Nothing changed yet: the file, not the tree, is what went wrong as far as the user can tell.
  if (!changes.Any()) {
    ShowInvalidFile();
    return;
  }
  notice::ShowNotice({FailureText(changes, reason), kCaption, notice::NoticeIcon::Warning});
}

std::string NoticeImportDialogue::FailureText(const ImportChanges& changes,
                                              const std::string& reason) {
  // For example, 2 deleted, 5 updated and 0 created give "…удалено: 2, обновлено: 5, создано: 0."
  // after the reason, with CR LF line breaks.
  return "Импорт конфигурации остановлен из-за ошибки:\r\n" + reason +
         "\r\n\r\nДо остановки удалено: " + std::to_string(changes.Deleted) +
         ", обновлено: " + std::to_string(changes.Updated) +
         ", создано: " + std::to_string(changes.Created) + ". Эти изменения ещё не сохранены.";
}

void NoticeImportDialogue::KeepResponsive() {
  // Pending events, including a click on the abort button that reaches RequestAbort, are handled
  // here between records.
  QCoreApplication::processEvents();
}

}  // namespace pyratune
