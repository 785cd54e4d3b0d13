/*
 * Builds the shared form font, Tahoma at 8 points, with nothing else set.
 */
#include "configurator/framework/controls/FormFont.h"

namespace configurator {

QFont FormFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  return font;
}

}  // namespace configurator
