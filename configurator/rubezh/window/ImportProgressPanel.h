#pragma once

#include <QFrame>

class QProgressBar;
class QPushButton;

namespace pyratune {

// The strip across the Rubezh window that shows an import's progress: "Чтение конфигурации", a
// progress bar and the flat button "Прервать". Hidden while no import runs. UI thread only.
class ImportProgressPanel : public QFrame {
  Q_OBJECT

 public:
  explicit ImportProgressPanel(QWidget* parent);

  QProgressBar& ProgressBar() const { return *progressBar_; }
  QPushButton& ProgressButton() const { return *progressButton_; }

 signals:
  // "Прервать" was clicked.
  void AbortClicked();

 private:
  QProgressBar* progressBar_;
  QPushButton* progressButton_;
};

}  // namespace pyratune
