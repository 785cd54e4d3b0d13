#pragma once

#include <QString>
#include <Qt>

namespace configurator {

// The selection of a list page's list, as far as its information panel depends on it.
struct ListSelection {
  int ItemCount = 0;      // items in the list
  int SelectedCount = 0;  // items selected
  QString Caption;        // the selected item's caption when exactly one is selected
  QString Description;    // its node's description; empty when it could not be read
};

// What the information panel shows and where (pixels inside the panel's image). The page draws
// the selected item's 32-pixel image when ShowPicture is set, the title cut by TruncateTitle, and
// the text, each word-wrapped from its position.
struct ObjectInfoText {
  bool ShowPicture = false;
  QString Title;
  QString Text;
  int PictureLeft = 15;
  int PictureTop = 5;
  int TitleLeft = 0;
  int TitleTop = 0;
  int TextLeft = 15;
  int TextTop = 0;
  Qt::GlobalColor TitleColor = Qt::black;
  Qt::GlobalColor TextColor = Qt::black;
};

// The panel's content for a selection: a hint when nothing is selected, the item's caption (as
// a blue title that acts as a link) and description when one is, the count in words when several
// are. Thread-safe.
ObjectInfoText ShapeObjectInfo(const ListSelection& selection);

}  // namespace configurator
