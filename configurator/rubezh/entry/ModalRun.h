#pragma once

class QWidget;

namespace pyratune {

// Shows `window` modally for the whole application and returns once it has been hidden: closed
// with its close accepted, or hidden by its own code, as a dialog's exec() does. A close that the
// window refuses keeps it, and this call, running. The window stays alive; the caller frees it.
// Also returns when the window is destroyed or the application quits. UI thread only.
void RunModal(QWidget& window);

}  // namespace pyratune
