/*
 * Shows an import's progress in the Rubezh window. The page area is disabled from RunStarted to
 * RunEnded. The strip is visible from StartProgress to EndProgress, and its bar moves up one step
 * on each StepProgress call.
 */
#include "configurator/rubezh/window/WindowImportDialogue.h"

#include <QProgressBar>

#include "configurator/rubezh/window/ImportProgressPanel.h"

namespace pyratune {

WindowImportDialogue::WindowImportDialogue(ImportProgressPanel& panel, QWidget& pageArea)
    : panel_(panel), pageArea_(pageArea) {
  // With the panel as context, the connection lives as long as the panel, so the destructor cuts
  // it before `this` goes away.
  abortClicks_ = QObject::connect(&panel_, &ImportProgressPanel::AbortClicked, &panel_,
                                  [this] { RequestAbort(); });
}

WindowImportDialogue::~WindowImportDialogue() {
  QObject::disconnect(abortClicks_);
}

void WindowImportDialogue::RunStarted() {
  NoticeImportDialogue::RunStarted();
  pageArea_.setEnabled(false);
}

void WindowImportDialogue::RunEnded() {
  // The area is enabled again before the base's end handling, the mirror of RunStarted, which
  // disables it after the base's start.
  pageArea_.setEnabled(true);
  NoticeImportDialogue::RunEnded();
}

void WindowImportDialogue::StartProgress(int maximum) {
  panel_.ProgressBar().setRange(0, maximum);
  panel_.ProgressBar().setValue(0);
  panel_.show();
}

void WindowImportDialogue::StepProgress() {
  panel_.ProgressBar().setValue(panel_.ProgressBar().value() + 1);
}

void WindowImportDialogue::EndProgress() {
  panel_.hide();
}

}  // namespace pyratune
