/*
 * Drives the Rubezh configuration window from a test. A zero-interval timer calls Look on every
 * turn of whatever event loop is running, modal ones included. Look stops the timer once a visible
 * top-level widget named FormRubezhConfig appears, and runs the stored action on it. Save and
 * Close are ready-made actions to pass in.
 */
#include "tests/rubezh_entry/ConfigWindowScript.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace pyratune::entry_testing {

ConfigWindowScript::ConfigWindowScript(std::function<void(QWidget& window)> action)
    : action_(std::move(action)) {
  // A zero interval fires on each pass of the event loop rather than after a delay, so the window
  // is seen as soon as the modal loop shows it.
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

void ConfigWindowScript::Look() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->objectName() == QLatin1String("FormRubezhConfig")) {
      // Stopping before the action matters because the action may spin a nested event loop, which
      // would otherwise call Look again and run the action a second time.
      timer_.stop();
      ran_ = true;
      action_(*window);
      return;
    }
  }
}

// The user's change is beside the point here: Save is made available as an edit would make it.
void Save(QWidget& window) {
  auto* save = window.findChild<QAction*>(QStringLiteral("actSave"));
  ASSERT_NE(save, nullptr);
  save->setEnabled(true);
  save->trigger();
  // Save leaves the action enabled if the save did not complete, so a disabled action is the only
  // sign here that it went through.
  EXPECT_FALSE(save->isEnabled()) << "the save went through";
}

void Close(QWidget& window) {
  // close() returns false when the window vetoes its close event, for example to ask about unsaved
  // changes.
  EXPECT_TRUE(window.close()) << "the window closes without a question";
}

}  // namespace pyratune::entry_testing
