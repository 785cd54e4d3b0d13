#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QIcon;
class QWidget;

namespace configurator::testing {

// The object names of the labels and buttons inside `root` (itself included) whose text needs more
// room than they were given, so a person would see it cut.
QStringList ClippedTexts(const QWidget& root);

// The number of pixels that are not fully transparent.
int OpaquePixels(const QImage& image);

// The icon drawn on a transparent square of `size` pixels.
QImage RenderIcon(const QIcon& icon, int size);

// Writes `image` as <name>.png into the screenshot folder of the build; the file's path, empty
// when it could not be written.
QString SaveScreenshot(const QImage& image, const QString& name);

}  // namespace configurator::testing
