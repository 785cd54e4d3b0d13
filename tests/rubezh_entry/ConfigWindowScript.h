#pragma once

#include <functional>

#include <QTimer>

class QWidget;

namespace pyratune::entry_testing {

// Plays the user at the Rubezh configuration window: once a window of that object name is shown,
// runs `action` on it, once, from the event loop that shows it (the modal run's). Before that it
// looks at every turn of the event loop; no sleeping.
class ConfigWindowScript {
 public:
  explicit ConfigWindowScript(std::function<void(QWidget& window)> action);

  // Whether the window was shown and the action ran.
  bool Ran() const { return ran_; }

 private:
  void Look();

  std::function<void(QWidget& window)> action_;
  QTimer timer_;
  bool ran_ = false;
};

// The window's actions, by their object names.
void Save(QWidget& window);
void Close(QWidget& window);

}  // namespace pyratune::entry_testing
