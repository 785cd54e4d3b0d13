#pragma once

#include <QString>

namespace configurator {

// Titles of this many characters or more are shortened.
inline constexpr int kMaxTitleLength = 40;

// The title as an information panel shows it: whole when shorter than kMaxTitleLength characters,
// otherwise its first kMaxTitleLength - 3 characters followed by "...". Characters are counted as
// code points, so a character outside the basic plane is never cut in half. Thread-safe.
QString TruncateTitle(const QString& title);

}  // namespace configurator
