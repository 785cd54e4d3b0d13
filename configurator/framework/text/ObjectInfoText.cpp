/*
 * Turns a list page's selection into the information panel's content and layout. It picks one of
 * three shapes by the selected count, and TObjectInfo draws the result.
 */
#include "configurator/framework/text/ObjectInfoText.h"

#include <QCoreApplication>

#include "configurator/framework/text/SelectedItemsText.h"

namespace configurator {

ObjectInfoText ShapeObjectInfo(const ListSelection& selection) {
  ObjectInfoText info;
  // A negative count counts as nothing selected; the hint then depends only on whether the list
  // has items.
  if (selection.SelectedCount <= 0) {
    info.Text =
        selection.ItemCount == 0
            ? QCoreApplication::translate("TFrmDeviceDefault", "Нет элементов для просмотра")
            : QCoreApplication::translate("TFrmDeviceDefault",
                                          "Выберите элемент для просмотра его описания");
    info.TextTop = 17;
    return info;
  }
  if (selection.SelectedCount == 1) {
    info.ShowPicture = true;
    info.Title = selection.Caption;
    info.Text = selection.Description;
    info.TitleColor = Qt::blue;
    // Title x 60 clears the 32-pixel picture drawn at x 15, and text at 55 starts where a title
    // must end.
    info.TitleLeft = 60;
    info.TitleTop = 17;
    info.TextTop = 55;
    return info;
  }
  info.Text = SelectedItemsText(selection.SelectedCount);
  info.TitleLeft = 15;
  info.TitleTop = 47;
  info.TextTop = 15;
  return info;
}

}  // namespace configurator
