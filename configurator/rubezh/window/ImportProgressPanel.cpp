/*
 * Builds the progress strip, hidden at first: a caption, a progress bar showing no text and a flat
 * abort button in one row. The button's clicks are passed on as the panel's own AbortClicked
 * signal.
 */
#include "configurator/rubezh/window/ImportProgressPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace pyratune {

namespace {

constexpr int kPanelHeight = 35;

}  // namespace

ImportProgressPanel::ImportProgressPanel(QWidget* parent)
    : QFrame(parent), progressBar_(new QProgressBar(this)), progressButton_(new QPushButton(this)) {
  setObjectName(QStringLiteral("ProgressPanel"));
  setMinimumHeight(kPanelHeight);
  auto* label = new QLabel(tr("Чтение конфигурации"), this);
  label->setObjectName(QStringLiteral("ProgressLabel"));
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setTextVisible(false);
  progressButton_->setObjectName(QStringLiteral("ProgressButton"));
  progressButton_->setText(tr("Прервать"));
  progressButton_->setFlat(true);
  // Listeners connect to the panel's signal and need not reach into its button.
  connect(progressButton_, &QPushButton::clicked, this, &ImportProgressPanel::AbortClicked);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(label);
  // Stretch factor 1 gives the bar all the width that the caption and button leave.
  layout->addWidget(progressBar_, 1);
  layout->addWidget(progressButton_);
  // WindowImportDialogue shows the strip in StartProgress and hides it in EndProgress.
  hide();
}

}  // namespace pyratune
