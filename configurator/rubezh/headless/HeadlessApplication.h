#pragma once

#include <QtMessageHandler>
#include <memory>

class QApplication;

namespace pyratune {

// The Qt application that the configurator's widgets need, for work nobody looks at: while it
// lives there is an application object. When the caller already runs one it is used as it is;
// otherwise one is made on the offscreen platform, which needs no display, and goes again with
// this object. Meanwhile Qt's own messages (such as a missing XDG_RUNTIME_DIR) go to the
// diagnostic log: they say nothing to the user of a command line, whose terminal shows the
// import's report. UI thread only (the thread that made it).
class HeadlessApplication {
 public:
  HeadlessApplication();
  ~HeadlessApplication();
  HeadlessApplication(const HeadlessApplication&) = delete;
  HeadlessApplication& operator=(const HeadlessApplication&) = delete;

 private:
  QtMessageHandler previousHandler_ = nullptr;
  std::unique_ptr<QApplication> own_;
};

}  // namespace pyratune
