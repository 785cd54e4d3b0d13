#pragma once

#include <QSpinBox>

namespace configurator {

// The counter of the dialog that adds several items. Only digits can be typed (editing keys keep
// working), and any number of them: the text may run past the maximum while a key is down. On
// every key release the value is brought within the range and the text shows the normalised
// number, so "9" typed against a maximum of 5 becomes "5" and "0" becomes the minimum. A text
// left out of range in another way (pasted, then the focus moved) is brought within the range the
// same way rather than dropped. UI thread only.
class TCountEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit TCountEdit(QWidget* parent = nullptr);

  // Brings the typed text within the range, sets the value and rewrites the text when it differs
  // from the number (leading zeros, out of range). An empty text gives the minimum, a number too
  // long to convert the maximum.
  void Normalise();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  // The number a typed text stands for, within the range.
  int Normalised(const QString& text) const;
};

}  // namespace configurator
