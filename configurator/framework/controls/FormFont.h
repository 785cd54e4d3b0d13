#pragma once

#include <QFont>

namespace configurator {

// The font of the configurator's windows and dialogs: Tahoma 8 pt, or what the system puts in its
// place where Tahoma is not installed. Layouts, not fixed positions, keep texts from being clipped
// by a wider substitute.
QFont FormFont();

}  // namespace configurator
