#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

namespace configurator {

// The balloon itself: a rounded pale box with a tail whose tip touches the anchor point, an icon
// (none, information, warning or error), a bold title and the message, shown on top without taking
// the focus. It hangs below the anchor, or above it where the screen ends. Created and destroyed by
// the balloon hint functions; Qt parent: the window of the control it points at. UI thread only.
class TBalloonWindow : public QWidget {
  Q_OBJECT

 public:
  // `iconKind` is 0 none, 1 information, 2 warning, 3 error.
  TBalloonWindow(QWidget* owner, int iconKind, const QString& title, const QString& text);

  int IconKind() const { return iconKind_; }
  QString Title() const { return title_; }
  QString Text() const { return text_; }
  QPoint Anchor() const { return anchor_; }
  bool HangsBelow() const { return below_; }

  // Places the balloon so that its tail points at `anchor` (global coordinates) and shows it.
  void PointAt(QPoint anchor);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetTailSide(bool below);

  int iconKind_;
  QString title_;
  QString text_;
  QPoint anchor_;
  bool below_ = true;
  int tailX_ = 0;  // where the tail's tip is, from the balloon's left edge
};

}  // namespace configurator
