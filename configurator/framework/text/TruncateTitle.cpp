/*
 * Counts and cuts in code points over a UTF-8 copy of the title.
 */
#include "configurator/framework/text/TruncateTitle.h"

#include <string>

#include "common/text/Utf8.h"

namespace configurator {

QString TruncateTitle(const QString& title) {
  const std::string utf8 = title.toStdString();
  if (text::Utf8Length(utf8) < static_cast<std::size_t>(kMaxTitleLength))
    return title;
  // Example: a 45-character title keeps 37 characters plus "...", 40 in all.
  const std::string_view kept = text::Utf8Left(utf8, kMaxTitleLength - 3);
  return QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())) +
         QStringLiteral("...");
}

}  // namespace configurator
