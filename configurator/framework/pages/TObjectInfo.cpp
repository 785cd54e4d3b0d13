#include "configurator/framework/pages/TObjectInfo.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include "configurator/framework/text/TruncateTitle.h"

namespace pyratune {

namespace {

// Lays `text` out in lines as wide as `area`, broken between words, or inside a word that does not
// fit a line by itself (a long device name is shown whole rather than cut at the edge). Draws it
// into `area` when given a painter; the height of all lines either way.
int WrapText(const QString& text, const QFont& font, const QRect& area, QPainter* painter) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(area.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  if (painter)
    layout.draw(painter, area.topLeft());
  return qCeil(height);
}

}  // namespace

TObjectInfo::TObjectInfo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imInfo"));
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, Qt::white);
  setPalette(look);
  ClearInfo();
}

void TObjectInfo::ClearInfo() {
  info_ = {};
  picture_ = QIcon();
  titleRect_ = QRect();
  unsetCursor();
  update();
}

void TObjectInfo::DrawInfo(const configurator::ObjectInfoText& info, const QIcon& picture) {
  ClearInfo();
  info_ = info;
  if (info.ShowPicture)
    picture_ = picture;
  UpdateTitleRect();
  update();
}

QString TObjectInfo::ShownTitle() const {
  return configurator::TruncateTitle(info_.Title);
}

// The title keeps the same margin on the right as the picture on the left: a margin as wide as
// its indent would leave a title beside the picture too narrow for a longer word.
QRect TObjectInfo::TitleArea() const {
  const int bottom = std::min(height() - info_.TitleTop, kTitleBottom);
  return QRect(QPoint(info_.TitleLeft, info_.TitleTop),
               QPoint(width() - info_.PictureLeft, bottom - 1));
}

QRect TObjectInfo::TextArea() const {
  return QRect(QPoint(info_.TextLeft, info_.TextTop),
               QPoint(width() - info_.TextLeft, height() - info_.TextTop - 1));
}

// The link covers the title's area down to its last line, and no further than the area.
void TObjectInfo::UpdateTitleRect() {
  const QString title = ShownTitle();
  if (title.isEmpty()) {
    titleRect_ = QRect();
    return;
  }
  const QRect area = TitleArea();
  titleRect_ = area;
  titleRect_.setHeight(std::min(WrapText(title, font(), area, nullptr), area.height()));
}

void TObjectInfo::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!picture_.isNull()) {
    painter.drawPixmap(info_.PictureLeft, info_.PictureTop,
                       picture_.pixmap(QSize(kPictureSize, kPictureSize), devicePixelRatioF()));
  }
  const QString title = ShownTitle();
  if (!title.isEmpty()) {
    painter.save();
    painter.setPen(QColor(info_.TitleColor));
    painter.setClipRect(TitleArea());
    WrapText(title, font(), TitleArea(), &painter);
    painter.restore();
  }
  painter.setPen(QColor(info_.TextColor));
  painter.setClipRect(TextArea());
  WrapText(info_.Text, font(), TextArea(), &painter);
}

void TObjectInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateTitleRect();
}

void TObjectInfo::mouseMoveEvent(QMouseEvent* event) {
  if (titleRect_.contains(event->position().toPoint()))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void TObjectInfo::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && titleRect_.contains(event->position().toPoint()))
    emit TitleClicked();
}

void TObjectInfo::leaveEvent(QEvent* event) {
  unsetCursor();
  QWidget::leaveEvent(event);
}

}  // namespace pyratune
