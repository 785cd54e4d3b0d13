#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace pyravex::testkit {

// Runs `open`, which shows a modal dialog of type T and returns once it has closed; while the
// dialog is on screen, `whileOpen` runs with it (from inside the dialog's own event loop), and
// afterwards the dialog is cancelled unless `whileOpen` closed it. A dialog that does not open
// within five seconds fails the test.
template <class T>
void WhileModal(const std::function<void()>& open, const std::function<void(T&)>& whileOpen) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    QPointer<T> shown;
    const bool opened = QTest::qWaitFor(
        [&] {
          shown = qobject_cast<T*>(QApplication::activeModalWidget());
          return !shown.isNull();
        },
        5000);
    ran = true;
    if (!opened) {
      ADD_FAILURE() << "the dialog did not open";
      return;
    }
    whileOpen(*shown);
    if (shown && shown->isVisible())
      static_cast<QDialog&>(*shown).reject();
  });
  open();
  EXPECT_TRUE(ran);
}

}  // namespace pyravex::testkit
