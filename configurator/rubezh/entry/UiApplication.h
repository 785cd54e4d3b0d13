#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QApplication;

namespace pyratune {

// There is no display, or no way to show a window from here; what() says why and how to get one.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The widgets application a call shows its window in, for the duration of the call: the caller's
// own QApplication when it runs one (a Qt host, the tests), otherwise one made here and destroyed
// again afterwards, since the host process is not a Qt program. While it lives, this module's
// notices and questions are shown as message boxes on a platform a person looks at. Throws
// DisplayUnavailable, without making any window, when DecideDisplay refuses or the display it
// chose cannot be reached. UI thread of the call only.
class UiApplication {
 public:
  UiApplication();
  ~UiApplication();
  UiApplication(const UiApplication&) = delete;
  UiApplication& operator=(const UiApplication&) = delete;

 private:
  void Create(const std::string& platforms);

  // The command line of an application made here; Qt keeps pointers into it.
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> own_;
  bool messageBoxes_ = false;
};

}  // namespace pyratune
