/*
 * Helpers for window tests: finding labels and buttons whose text does not fit, counting
 * non-transparent pixels, drawing an icon into an image and saving a picture as PNG.
 */
#include "testing/WidgetChecks.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPainter>

namespace pyravex::testkit {
namespace {

// An empty label never counts. A wrapped label is judged by the height it needs at its current
// width; any other label by its size hint in both directions.
bool Clipped(const QLabel& label) {
  if (label.text().isEmpty())
    return false;
  if (label.wordWrap())
    return label.heightForWidth(label.width()) > label.height();
  const QSize needed = label.sizeHint();
  return needed.width() > label.width() || needed.height() > label.height();
}

bool Clipped(const QAbstractButton& button) {
  const QSize needed = button.sizeHint();
  return needed.width() > button.width() || needed.height() > button.height();
}

}  // namespace

QStringList ClippedTexts(const QWidget& root) {
  QList<const QWidget*> widgets{&root};
  for (const QWidget* child : root.findChildren<QWidget*>())
    widgets << child;
  QStringList clipped;
  for (const QWidget* widget : widgets) {
    // Widgets hidden relative to root are skipped, but root itself is always checked.
    if (!widget->isVisibleTo(&root) && widget != &root)
      continue;
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    // Widgets that are neither labels nor buttons are never reported; a widget without an object
    // name shows up as an empty entry.
    if ((label && Clipped(*label)) || (button && Clipped(*button)))
      clipped << widget->objectName();
  }
  return clipped;
}

int OpaquePixels(const QImage& image) {
  // After the conversion qAlpha reads a real alpha channel; an image with no alpha counts every
  // pixel.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x)
      count += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
  }
  return count;
}

QImage RenderIcon(const QIcon& icon, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // QImage leaves new pixel memory uninitialised, so the fill is what makes the undrawn area
  // transparent.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, QRect(0, 0, size, size));
  return image;
}

QString SaveScreenshot(const QImage& image, const QString& folder, const QString& name) {
  const QDir target(folder);
  // mkpath(".") creates the folder together with any missing parents.
  if (!target.mkpath(QStringLiteral(".")))
    return {};
  const QString path = target.filePath(name + QStringLiteral(".png"));
  return image.save(path) ? path : QString();
}

}  // namespace pyravex::testkit
