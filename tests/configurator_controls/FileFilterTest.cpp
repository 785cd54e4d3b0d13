/*
 * Table test of QtNameFilters, which turns a filter text of description and pattern pairs, all
 * separated by '|', into one Qt name filter per pair in the form "description (patterns)". Each
 * row gives the filter text and the list expected back.
 */
#include <gtest/gtest.h>

#include "DescriptionName.h"
#include "configurator/framework/controls/FileFilter.h"

namespace configurator {
namespace {

struct FilterCase {
  const char* Description;
  const char* Filter;
  QStringList Expected;
};

class FileFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilter, BecomesQtNameFilters) {
  const FilterCase& c = GetParam();
  // The row's text is UTF-8, hence fromUtf8 before conversion.
  EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.Filter)), c.Expected);
}

// "*.*" becomes "*" so files without an extension match too; ';' between patterns becomes a space
// and blanks around them go; a description lacking its patterns in parentheses gets them appended,
// even when it names others, as "(bmp)" then "(*.bmp)"; a pair with no patterns and a trailing
// description with no pair are dropped, and an empty text gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileFilter,
    ::testing::Values(
        FilterCase{"configuration files",
                   "Файлы конфигурации (*.fsc)|*.fsc",
                   {QStringLiteral("Файлы конфигурации (*.fsc)")}},
        FilterCase{"the default lists files without an extension too",
                   "Все файлы (*.*)|*.*",
                   {QStringLiteral("Все файлы (*)")}},
        FilterCase{"several pairs keep their order",
                   "Файлы конфигурации (*.fsc)|*.fsc|Все файлы (*.*)|*.*",
                   {QStringLiteral("Файлы конфигурации (*.fsc)"), QStringLiteral("Все файлы (*)")}},
        FilterCase{"several patterns of one pair",
                   "Журналы (*.log;*.txt)|*.log;*.txt",
                   {QStringLiteral("Журналы (*.log *.txt)")}},
        FilterCase{"blanks around the patterns",
                   "Журналы (*.log; *.txt)|*.log; *.txt",
                   {QStringLiteral("Журналы (*.log *.txt)")}},
        FilterCase{"a description without patterns gets them",
                   "Журналы|*.log",
                   {QStringLiteral("Журналы (*.log)")}},
        FilterCase{"a description naming other patterns keeps its text",
                   "Картинки (bmp)|*.bmp",
                   {QStringLiteral("Картинки (bmp) (*.bmp)")}},
        FilterCase{"no description leaves the patterns", "|*.fsc", {QStringLiteral("*.fsc")}},
        FilterCase{"an empty filter gives none", "", {}},
        FilterCase{"a pair without patterns is dropped",
                   "Пусто||Файлы (*.fsc)|*.fsc",
                   {QStringLiteral("Файлы (*.fsc)")}},
        FilterCase{"a description left without its pattern is dropped",
                   "Файлы (*.fsc)|*.fsc|Лишнее",
                   {QStringLiteral("Файлы (*.fsc)")}}),
    testing::DescriptionName());

}  // namespace
}  // namespace configurator
