/*
 * Builds and draws the balloon hint. The constructor lays out an optional icon and a bold title
 * above a wrapped message. SetTailSide reserves the tail's height as margin on the side it hangs
 * from and resizes the window to fit. PointAt chooses that side from the room below the anchor,
 * keeps the window inside the screen's available area and records where the tip goes. paintEvent
 * then draws the rounded body united with the triangular tail from below_ and tailX_; until
 * PointAt runs, the tip sits at x 0.
 */
#include "configurator/framework/controls/TBalloonWindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "configurator/framework/controls/FormFont.h"
#include "configurator/resources/ImageLists.h"

namespace configurator {
namespace {

constexpr int kTailHeight = 10;
constexpr int kTailHalfWidth = 8;
constexpr int kTailInset = 18;  // the tail's tip from the balloon's near edge
constexpr int kPadding = 8;
constexpr int kCornerRadius = 6;
constexpr int kMaxTextWidth = 300;
const QColor kFill(0xff, 0xff, 0xe1);
const QColor kBorder(0x76, 0x76, 0x76);

// Icon kinds 1 to 3 give the shared information, warning and error pictures; 0 and any other value
// give a null icon, and then no icon label is created.
QIcon IconFor(int iconKind) {
  switch (iconKind) {
    case 1:
      return PictureIcon(Picture::Information);
    case 2:
      return PictureIcon(Picture::Warning);
    case 3:
      return PictureIcon(Picture::Error);
    default:
      return {};
  }
}

}  // namespace

TBalloonWindow::TBalloonWindow(QWidget* owner, int iconKind, const QString& title,
                               const QString& text)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint),
      iconKind_(iconKind),
      title_(title),
      text_(text) {
  setObjectName(QStringLiteral("BalloonHint"));
  // Lets the corners outside the rounded path and the strip beside the tail stay see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(FormFont());

  auto* heading = new QHBoxLayout;
  heading->setSpacing(6);
  if (const QIcon icon = IconFor(iconKind); !icon.isNull()) {
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("BalloonIcon"));
    iconLabel->setPixmap(icon.pixmap(16, 16));
    heading->addWidget(iconLabel);
  }
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("BalloonTitle"));
  QFont bold = font();
  bold.setBold(true);
  titleLabel->setFont(bold);
  heading->addWidget(titleLabel, 1);

  auto* textLabel = new QLabel(text, this);
  textLabel->setObjectName(QStringLiteral("BalloonText"));
  // E.g. a message measuring 120 pixels gets a 121-pixel label on one line; one measuring 500 is
  // held to 300 pixels and wraps.
  textLabel->setWordWrap(true);
  // One line as long as it fits, wrapped beyond that width.
  textLabel->setFixedWidth(
      std::min(kMaxTextWidth, textLabel->fontMetrics().horizontalAdvance(text) + 1));

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  // The window's size follows the layout's size hint, so adjustSize after a change of margins fits
  // it exactly.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The heading row is added only with a title or a non-zero icon kind; otherwise the unused title
  // label is hidden.
  if (!title.isEmpty() || iconKind != 0)
    layout->addLayout(heading);
  else
    titleLabel->hide();
  layout->addWidget(textLabel);
  SetTailSide(true);
}

void TBalloonWindow::SetTailSide(bool below) {
  below_ = below;
  // The tail's strip is added as margin on its own side, so the content stays inside the body:
  // hanging below, the top margin is 18 and the bottom margin 8.
  const int top = kPadding + (below ? kTailHeight : 0);
  const int bottom = kPadding + (below ? 0 : kTailHeight);
  layout()->setContentsMargins(kPadding + 2, top, kPadding + 2, bottom);
  // activate comes before adjustSize, so the new margins are already part of the size hint it
  // uses.
  layout()->activate();
  adjustSize();
}

void TBalloonWindow::PointAt(QPoint anchor) {
  anchor_ = anchor;
  const QScreen* screen = QGuiApplication::screenAt(anchor);
  if (!screen)
    screen = this->screen();
  const QRect area = screen->availableGeometry();

  // Hangs below only if the whole balloon fits between the anchor and the bottom of the area. The
  // hint is read before the side is set, but both sides give the same total height (8 + 10 + 8 of
  // margin).
  SetTailSide(anchor.y() + sizeHint().height() <= area.bottom());
  const QSize size = sizeHint();
  // The tip is placed kTailInset from the left edge where the area allows it. The max keeps the
  // upper bound valid for a balloon wider than the area. E.g. area 0..1919, width 200, anchor x
  // 1900: left = clamp(1882, 0, 1719) = 1719.
  const int left = std::clamp(anchor.x() - kTailInset, area.left(),
                              std::max(area.left(), area.right() - size.width()));
  // The tip's offset is kept at least 9 pixels from either edge; in the example 1900 - 1719 = 181,
  // which lies within 9..191.
  tailX_ = std::clamp(anchor.x() - left, kTailInset / 2,
                      std::max(kTailInset / 2, size.width() - kTailInset / 2));
  move(left, below_ ? anchor.y() : anchor.y() - size.height());
  show();
  raise();
}

void TBalloonWindow::paintEvent(QPaintEvent*) {
  // The half-pixel inset puts the one-pixel outline on whole pixels inside the widget, so its edge
  // does not clip the line.
  const QRectF whole = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QRectF body =
      below_ ? whole.adjusted(0, kTailHeight, 0, 0) : whole.adjusted(0, 0, 0, -kTailHeight);
  QPainterPath shape;
  shape.addRoundedRect(body, kCornerRadius, kCornerRadius);
  QPainterPath tail;
  // The base reaches one pixel into the body, so the union leaves no gap between tail and body.
  const qreal baseY = below_ ? body.top() + 1 : body.bottom() - 1;
  const qreal tipY = below_ ? whole.top() : whole.bottom();
  // Keeps the base clear of the rounded corners: with width 200 the base is at least 14.5 from the
  // left, so a tip at 9 makes the tail lean rather than cross a corner.
  const qreal baseX = std::clamp<qreal>(tailX_, body.left() + kCornerRadius + kTailHalfWidth,
                                        body.right() - kCornerRadius - kTailHalfWidth);
  tail.moveTo(baseX - kTailHalfWidth, baseY);
  tail.lineTo(tailX_, tipY);
  tail.lineTo(baseX + kTailHalfWidth, baseY);
  tail.closeSubpath();
  // Uniting the two shapes and then simplifying them leaves one outline, so no border line is
  // drawn where the tail meets the body.
  shape = shape.united(tail);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(kBorder);
  painter.setBrush(kFill);
  painter.drawPath(shape.simplified());
}

}  // namespace configurator
