/*
 * Paints each member-list item as a single line of text on the Base colour, with no selection
 * look, and adds the style's focus frame to the focused item; sizeHint keeps the styled width and
 * fixes the height at kItemHeight.
 */
#include "configurator/rubezh/pages/GroupChildListDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace pyratune {

namespace {

constexpr int kTextIndent = 2;

}  // namespace

void GroupChildListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const QPalette& palette = option.palette;
  painter->save();
  painter->fillRect(option.rect, palette.color(QPalette::Base));
  painter->setPen(palette.color(QPalette::Text));
  painter->setFont(option.font);
  painter->drawText(option.rect.adjusted(kTextIndent, kTextIndent, 0, 0),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  // The painter is restored before the focus frame, so the style draws the frame without the pen
  // and font set above.
  painter->restore();
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    QStyleOptionFocusRect focus;
    // Only the QStyleOption part of the item option (rect, state, palette) is copied into the
    // focus option.
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = palette.color(QPalette::Base);
    // When the option carries no widget, the application's style draws the frame.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
  }
}

QSize GroupChildListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
}

}  // namespace pyratune
