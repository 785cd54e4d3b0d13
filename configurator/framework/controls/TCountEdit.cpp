/*
 * A spin box for a count that takes only ASCII digits. keyPressEvent swallows other printable
 * characters. validate lets any all-digit text stand and marks out-of-range values Intermediate,
 * so typing can go on. Normalise runs after each key release and brings the value and the text
 * into range; fixup applies the same rule through Normalised.
 */
#include "configurator/framework/controls/TCountEdit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>

namespace configurator {
namespace {

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool AllAsciiDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

}  // namespace

TCountEdit::TCountEdit(QWidget* parent) : QSpinBox(parent) {
  // A minimum of 1, so a count of zero can never be chosen.
  setMinimum(1);
}

int TCountEdit::Normalised(const QString& text) const {
  bool converted = false;
  // Conversion fails for digits too many for a 64-bit integer, e.g. twenty nines, and such a text
  // then stands for the maximum.
  const qlonglong typed = text.toLongLong(&converted);
  if (converted)
    return static_cast<int>(std::clamp<qlonglong>(typed, minimum(), maximum()));
  return text.isEmpty() ? minimum() : maximum();
}

void TCountEdit::Normalise() {
  const int normalised = Normalised(lineEdit()->text());
  setValue(normalised);
  const QString shown = QString::number(normalised);
  // "007" is rewritten as "7"; a text that already matches is left alone.
  if (lineEdit()->text() != shown)
    lineEdit()->setText(shown);
}

void TCountEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only a single printable non-digit is swallowed; editing keys and shortcuts carry no printable
  // text and go on to the spin box.
  if (typed.size() == 1 && typed.front().isPrint() && !IsAsciiDigit(typed.front())) {
    event->accept();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

void TCountEdit::keyReleaseEvent(QKeyEvent* event) {
  QSpinBox::keyReleaseEvent(event);
  // The base class handles the release first, so the character from the last key press is already
  // in the edit when it is normalised.
  Normalise();
}

QValidator::State TCountEdit::validate(QString& input, int&) const {
  if (input.isEmpty())
    return QValidator::Intermediate;
  if (!AllAsciiDigits(input))
    return QValidator::Invalid;
  bool converted = false;
  const qlonglong value = input.toLongLong(&converted);
  if (converted && value >= minimum() && value <= maximum())
    return QValidator::Acceptable;
  return QValidator::Intermediate;
}

void TCountEdit::fixup(QString& input) const {
  if (AllAsciiDigits(input))
    input = QString::number(Normalised(input));
}

}  // namespace configurator
