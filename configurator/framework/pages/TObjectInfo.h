#pragma once

#include <QIcon>
#include <QRect>
#include <QWidget>

#include "configurator/framework/text/ObjectInfoText.h"

namespace pyratune {

// The information image of a list page (imInfo): on white, the selected item's picture, its
// title cut by TruncateTitle and the text, each word-wrapped from its position as the
// ObjectInfoText says. The title acts as a link: the pointer turns into a hand over it, and a
// click on it is reported. UI thread only.
class TObjectInfo : public QWidget {
  Q_OBJECT

 public:
  // Titles are drawn no lower than this.
  static constexpr int kTitleBottom = 55;
  static constexpr int kPictureSize = 32;

  explicit TObjectInfo(QWidget* parent = nullptr);

  // Empties the image: no picture, title or text, no link.
  void ClearInfo();
  // Shows `info`, with `picture` when info.ShowPicture is set.
  void DrawInfo(const configurator::ObjectInfoText& info, const QIcon& picture);

  const configurator::ObjectInfoText& Info() const { return info_; }
  // The title as drawn.
  QString ShownTitle() const;
  // Where the title is drawn, as high as its lines; empty without a title.
  QRect TitleRect() const { return titleRect_; }

 signals:
  void TitleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The rectangles the title and the text are drawn into.
  QRect TitleArea() const;
  QRect TextArea() const;
  void UpdateTitleRect();

  configurator::ObjectInfoText info_;
  QIcon picture_;
  QRect titleRect_;
};

}  // namespace pyratune
