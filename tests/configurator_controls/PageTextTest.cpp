/*
 * Checks three text helpers. SelectedItemsText builds the Russian sentence for a count of selected
 * items. TruncateTitle shortens long titles. ShapeObjectInfo turns a list selection into the
 * texts, colours and positions of an info panel. Each case is one table row fed through TEST_P and
 * named by its Description via DescriptionName.
 */
#include <gtest/gtest.h>

#include <QPoint>

#include "DescriptionName.h"
#include "configurator/framework/text/ObjectInfoText.h"
#include "configurator/framework/text/SelectedItemsText.h"
#include "configurator/framework/text/TruncateTitle.h"

namespace configurator {
namespace {

struct CountCase {
  const char* Description;
  long long Count;
  const char* Expected;
};

class SelectedItems : public ::testing::TestWithParam<CountCase> {};

TEST_P(SelectedItems, AgreeWithTheCount) {
  EXPECT_EQ(SelectedItemsText(GetParam().Count), QString::fromUtf8(GetParam().Expected));
}

// The cases pin down the plural rules by the last digits. A count ending in 1 takes the singular,
// as 21 and 101 do, unless it ends in 11, as 111 does. Endings 2 to 4 take the second form, as 22
// and 123 do, unless they are 12 to 14. All others, 0 included, take the third.
INSTANTIATE_TEST_SUITE_P(
    Counts, SelectedItems,
    ::testing::Values(CountCase{"one", 1, "1 элемент выбран."},
                      CountCase{"two", 2, "2 элемента выбрано."},
                      CountCase{"four", 4, "4 элемента выбрано."},
                      CountCase{"five", 5, "5 элементов выбрано."},
                      CountCase{"zero", 0, "0 элементов выбрано."},
                      CountCase{"eleven", 11, "11 элементов выбрано."},
                      CountCase{"twelve", 12, "12 элементов выбрано."},
                      CountCase{"fourteen", 14, "14 элементов выбрано."},
                      CountCase{"twenty-one", 21, "21 элемент выбран."},
                      CountCase{"twenty-two", 22, "22 элемента выбрано."},
                      CountCase{"twenty-five", 25, "25 элементов выбрано."},
                      CountCase{"a hundred and one", 101, "101 элемент выбран."},
                      CountCase{"a hundred and eleven", 111, "111 элементов выбрано."},
                      CountCase{"a hundred and twelve", 112, "112 элементов выбрано."},
                      CountCase{"a hundred and twenty-three", 123, "123 элемента выбрано."}),
    testing::DescriptionName());

struct TitleCase {
  const char* Description;
  QString Title;
  QString Expected;
};

class Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Titles, AreCutAtFortyCharacters) {
  EXPECT_EQ(TruncateTitle(GetParam().Title), GetParam().Expected);
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x94\xA5");  // one character, two UTF-16 units

// A title of 40 or more characters keeps 37 and gains "...", making 40 in all; 39 characters stay
// whole. The last two cases count by character. 38 letters plus kEmoji are 39 characters but 40
// UTF-16 units, and they still stay whole. With 36 letters, kEmoji and 3 more, the cut after 37
// characters falls behind kEmoji, where a cut after 37 units would split it.
INSTANTIATE_TEST_SUITE_P(
    Lengths, Titles,
    ::testing::Values(
        TitleCase{"empty stays empty", QString(), QString()},
        TitleCase{"39 characters stay whole", QString(39, u'a'), QString(39, u'a')},
        TitleCase{"40 characters keep 37 and dots", QString(40, u'a'), QString(37, u'a') + "..."},
        TitleCase{"41 characters keep 37 and dots", QString(41, u'a'), QString(37, u'a') + "..."},
        TitleCase{"Cyrillic is counted by characters", QString(40, u'ж'),
                  QString(37, u'ж') + "..."},
        TitleCase{"39 characters with one outside the basic plane stay whole",
                  QString(38, u'a') + kEmoji, QString(38, u'a') + kEmoji},
        TitleCase{"a character outside the basic plane is never cut in half",
                  QString(36, u'a') + kEmoji + QString(3, u'b'),
                  QString(36, u'a') + kEmoji + "..."}),
    testing::DescriptionName());

struct InfoCase {
  const char* Description;
  ListSelection Selection;
  ObjectInfoText Expected;
};

class ObjectInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ObjectInfo, IsShapedForTheSelection) {
  const ObjectInfoText info = ShapeObjectInfo(GetParam().Selection);
  const ObjectInfoText& expected = GetParam().Expected;
  EXPECT_EQ(info.ShowPicture, expected.ShowPicture);
  EXPECT_EQ(info.Title, expected.Title);
  EXPECT_EQ(info.Text, expected.Text);
  EXPECT_EQ(info.TitleColor, expected.TitleColor);
  EXPECT_EQ(info.TextColor, expected.TextColor);
  // The picture position and the text's left edge are the same for every selection, so they are
  // compared with fixed values rather than with the table.
  EXPECT_EQ(QPoint(info.PictureLeft, info.PictureTop), QPoint(15, 5));
  EXPECT_EQ(info.TextLeft, 15);
  EXPECT_EQ(info.TextTop, expected.TextTop);
  // The several-items row has no picture and no title, yet a TitleTop of 47, so its title position
  // is still checked.
  if (!expected.ShowPicture && expected.Title.isEmpty() && expected.TitleTop == 0)
    return;  // no title is drawn: its place does not matter
  EXPECT_EQ(QPoint(info.TitleLeft, info.TitleTop), QPoint(expected.TitleLeft, expected.TitleTop));
}

// Builds an expected value. TextColor and the left and picture fields stay at ObjectInfoText's
// defaults, so the TextColor check compares against that default.
ObjectInfoText Info(bool picture, const char* title, const char* text, int titleLeft, int titleTop,
                    int textTop, Qt::GlobalColor titleColor) {
  ObjectInfoText info;
  info.ShowPicture = picture;
  info.Title = QString::fromUtf8(title);
  info.Text = QString::fromUtf8(text);
  info.TitleLeft = titleLeft;
  info.TitleTop = titleTop;
  info.TextTop = textTop;
  info.TitleColor = titleColor;
  return info;
}

// ListSelection takes four values in order. The rows show the second one as the number selected,
// since {30, 22} gives the text for 22. With one item the title sits at (60, 17) beside the
// picture and the text moves down to 55. An empty or unselected list draws only the text, at 17.
INSTANTIATE_TEST_SUITE_P(
    Selections, ObjectInfo,
    ::testing::Values(InfoCase{"an empty list",
                               {0, 0, {}, {}},
                               Info(false, "", "Нет элементов для просмотра", 0, 0, 17, Qt::black)},
                      InfoCase{"nothing selected",
                               {3, 0, {}, {}},
                               Info(false, "", "Выберите элемент для просмотра его описания", 0, 0,
                                    17, Qt::black)},
                      InfoCase{"one item",
                               {3, 1, QStringLiteral("Зоны"), QStringLiteral("Список зон")},
                               Info(true, "Зоны", "Список зон", 60, 17, 55, Qt::blue)},
                      InfoCase{"one item whose description could not be read",
                               {3, 1, QStringLiteral("Зоны"), {}},
                               Info(true, "Зоны", "", 60, 17, 55, Qt::blue)},
                      InfoCase{"several items",
                               {30, 22, {}, {}},
                               Info(false, "", "22 элемента выбрано.", 15, 47, 15, Qt::black)}),
    testing::DescriptionName());

}  // namespace
}  // namespace configurator
