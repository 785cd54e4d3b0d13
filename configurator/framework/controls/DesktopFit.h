#pragma once

#include <QRect>

namespace configurator {

// A window rectangle brought within the desktop: one reaching past the right or bottom edge is
// moved left or up so that it ends there; one starting left of or above the desktop is moved in;
// one larger than the desktop is first cut to the desktop's size. A rectangle already inside
// comes back unchanged. Thread-safe.
QRect FitWithinDesktop(const QRect& window, const QRect& desktop);

}  // namespace configurator
