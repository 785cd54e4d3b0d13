#pragma once

#include <QLineEdit>

namespace configurator {

// A single-line edit for numbers. Of the printable characters only the digits, "+", "-" and the
// separator can be typed, and only where they make a number: a sign only at the start, the
// separator neither at the start, nor right after a lone sign, nor a second time. Editing keys
// (backspace, arrows, copy, select all) work as in any edit; paste by keyboard (Shift+Insert,
// Ctrl+V) does nothing. The rules look at the text as it is without the selection that the typed
// character replaces. UI thread only.
class TNumberEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  QChar Separator() const { return separator_; }
  void SetSeparator(QChar separator) { separator_ = separator; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether `typed` may be inserted at the caret.
  bool Accepts(QChar typed) const;

  QChar separator_ = u'.';
};

}  // namespace configurator
