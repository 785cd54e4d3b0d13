// The modal run of a top-level window: it returns when, and only when, the window goes away.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include "configurator/rubezh/entry/ModalRun.h"

namespace pyratune {
namespace {

// Refuses the first `refusals` closes, as a window with unsaved changes whose user cancels.
class StubbornWindow : public QWidget {
 public:
  explicit StubbornWindow(int refusals) : refusals_(refusals) {}
  int CloseRequests = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++CloseRequests;
    event->setAccepted(CloseRequests > refusals_);
  }

 private:
  int refusals_;
};

TEST(ModalRunTest, ReturnsOnceTheWindowIsGone) {
  struct Case {
    const char* Description;
    int Refusals;
    // Called on every turn of the event loop while the window is shown; the run must end by then.
    std::function<void(StubbornWindow*& window)> User;
    int CloseRequests;
  };
  const Case cases[] = {
      {"an accepted close", 0, [](StubbornWindow*& window) { window->close(); }, 1},
      {"refused closes keep it open", 2, [](StubbornWindow*& window) { window->close(); }, 3},
      {"hidden by its own code", 0, [](StubbornWindow*& window) { window->hide(); }, 0},
      {"destroyed", 0,
       [](StubbornWindow*& window) {
         delete window;
         window = nullptr;
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    auto* window = new StubbornWindow(c.Refusals);
    bool modalWhileShown = false;
    int turns = 0;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (++turns == 1)
        modalWhileShown = window->isVisible() && window->isModal();
      if (turns > 10) {
        ADD_FAILURE() << "the run goes on after the window went";
        if (window)
          window->hide();
        return;
      }
      c.User(window);
    });
    user.start();
    RunModal(*window);
    user.stop();
    EXPECT_TRUE(modalWhileShown);
    if (c.CloseRequests >= 0) {
      EXPECT_EQ(window->CloseRequests, c.CloseRequests);
      EXPECT_TRUE(window->isHidden());
    }
    delete window;
  }
}

}  // namespace
}  // namespace pyratune
