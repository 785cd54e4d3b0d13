/*
 * A line edit that filters typing. keyPressEvent swallows keyboard paste and each single printable
 * character that Accepts refuses. Accepts judges the character against the text as it would be
 * with the selection removed and the caret at the selection's start.
 */
#include "configurator/framework/controls/TNumberEdit.h"

#include <QKeyEvent>

namespace configurator {
namespace {

bool IsPasteKey(const QKeyEvent& event) {
  const bool shiftInsert = event.key() == Qt::Key_Insert && event.modifiers() == Qt::ShiftModifier;
  return shiftInsert || event.matches(QKeySequence::Paste);
}

}  // namespace

// Drops are refused for the same reason as a keyboard paste.
TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
  // A dropped text would pass by the key rules, as a paste would.
  setAcceptDrops(false);
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool rejected = IsPasteKey(*event) ||
                        (typed.size() == 1 && typed.front().isPrint() && !Accepts(typed.front()));
  if (rejected) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

bool TNumberEdit::Accepts(QChar typed) const {
  const bool sign = typed == u'+' || typed == u'-';
  const bool digit = typed >= u'0' && typed <= u'9';
  if (!sign && !digit && typed != separator_)
    return false;

  QString rest = text();
  int position = cursorPosition();
  if (hasSelectedText()) {
    position = selectionStart();
    // E.g. with all of "1.5" selected, a typed "-" is judged at position 0 of an empty text and is
    // accepted.
    rest.remove(position, selectedText().size());
  }
  if (typed == separator_) {
    if (position == 0 || rest.contains(separator_))
      return false;
    // E.g. after "-" a separator at position 1 is refused, but after "-3" it is accepted at
    // position 2.
    if (position == 1 && (rest == u"+" || rest == u"-"))
      return false;
    return true;
  }
  return !sign || position == 0;
}

}  // namespace configurator
