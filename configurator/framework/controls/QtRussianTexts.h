#pragma once

namespace configurator {

// Qt's own texts (the buttons of message boxes, the file dialog, the context menus of edits) in
// Russian, as the rest of the configurator speaks, whatever the system's language. Installs the
// translation into the running application once; later calls, and calls where the translation is
// not installed on the system, do nothing. UI thread only, with an application object.
void InstallQtRussianTexts();

}  // namespace configurator
