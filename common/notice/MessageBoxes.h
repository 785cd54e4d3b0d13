#pragma once

#include <memory>

#include <QMessageBox>

#include "common/notice/Notice.h"

// Notices and questions shown as Qt message boxes, for a plug-in with a user interface.
namespace notice {

// The message box for a notice or a question, not yet shown; `owner` may be null.
std::unique_ptr<QMessageBox> MakeMessageBox(const Notice& notice, QWidget* owner);
std::unique_ptr<QMessageBox> MakeMessageBox(const Question& question, QWidget* owner);

// The answer a message box made for `question` was closed with; the declining answer when it
// was closed without a button.
Answer AnswerOf(const QMessageBox& box, const Question& question);

// Whether the application runs on a platform nobody looks at ("offscreen", "minimal"), where a
// modal box would wait for a click forever.
bool IsHeadlessPlatform();

// Installs handlers that show this module's notices and questions as modal message boxes over the
// application's active window, made and shown on the application's thread (a caller on another
// thread waits for the answer). On a headless platform the defaults stay installed. Needs a
// QApplication; call it on the application's thread.
void InstallMessageBoxes();

}  // namespace notice
