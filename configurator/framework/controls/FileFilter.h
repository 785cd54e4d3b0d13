#pragma once

#include <QString>
#include <QStringList>

namespace configurator {

// Qt's name filters for a filter text of the file dialogs: descriptions and patterns alternate,
// all separated by "|" ("Файлы конфигурации (*.fsc)|*.fsc|Все файлы (*.*)|*.*"), and the
// patterns of one pair are separated by ";". Each pair becomes "<description> (<patterns>)"
// with the patterns separated by spaces, as Qt reads them; a description that already ends with
// its patterns in parentheses does not repeat them. "*.*" becomes "*", so that files without an
// extension are listed as they are on Windows. A pair without patterns, and a description left
// without its pattern at the end, are dropped. Thread-safe.
QStringList QtNameFilters(const QString& filter);

}  // namespace configurator
