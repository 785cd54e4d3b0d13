// The main of test programs that use widgets: a QApplication on the offscreen platform (unless the
// environment names another), so that real widgets work without a display, grab real pictures,
// and no window waits for a click. Settings go to the test location of QStandardPaths, never to the
// user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
