#pragma once

// Checks of widgets as a person sees them, and their pictures, for the tests of windows.

#include <QImage>
#include <QString>
#include <QStringList>

class QIcon;
class QWidget;

namespace pyravex::testkit {

// The object names of the labels and buttons inside `root` (itself included) whose text needs more
// room than they were given, so a person would see it cut.
QStringList ClippedTexts(const QWidget& root);

// The number of pixels that are not fully transparent.
int OpaquePixels(const QImage& image);

// The icon drawn on a transparent square of `size` pixels.
QImage RenderIcon(const QIcon& icon, int size);

// Writes `image` as <name>.png into `folder`, made when missing; the file's path, empty when it
// could not be written.
QString SaveScreenshot(const QImage& image, const QString& folder, const QString& name);

}  // namespace pyravex::testkit
