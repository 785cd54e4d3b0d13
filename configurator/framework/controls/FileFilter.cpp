#include "configurator/framework/controls/FileFilter.h"

namespace configurator {
namespace {

// The patterns of a pattern list, separated by ";", without blanks; with `separators` also
// splitting at spaces (a description's parentheses may list them either way).
QStringList SplitPatterns(const QString& patterns, const QString& separators) {
  QStringList result;
  QString current;
  auto flush = [&] {
    if (!current.trimmed().isEmpty())
      result << current.trimmed();
    current.clear();
  };
  for (QChar c : patterns) {
    if (separators.contains(c))
      flush();
    else
      current += c;
  }
  flush();
  return result;
}

QString QtPattern(const QString& pattern) {
  return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

// The description without a trailing "(...)" that lists exactly `patterns`.
QString WithoutOwnPatterns(const QString& description, const QStringList& patterns) {
  if (!description.endsWith(u')'))
    return description;
  const qsizetype open = description.lastIndexOf(u'(');
  if (open < 0)
    return description;
  const QString listed = description.mid(open + 1, description.size() - open - 2);
  if (SplitPatterns(listed, QStringLiteral("; ")) != patterns)
    return description;
  return description.left(open).trimmed();
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = SplitPatterns(parts[i + 1], QStringLiteral(";"));
    if (patterns.isEmpty())
      continue;
    QStringList qtPatterns;
    for (const QString& pattern : patterns)
      qtPatterns << QtPattern(pattern);
    const QString description = WithoutOwnPatterns(parts[i].trimmed(), patterns);
    const QString joined = qtPatterns.join(u' ');
    result << (description.isEmpty() ? joined : description + QStringLiteral(" (") + joined + u')');
  }
  return result;
}

}  // namespace configurator
