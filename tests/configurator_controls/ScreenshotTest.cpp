/*
 * Shows dialogs and controls, checks through ClippedTexts that none of their labels or buttons is
 * cut, and saves each picture in the folder given by CONFIGURATOR_SCREENSHOTS_DIR. Windows that a
 * plain show() displays go through ShowCheckAndSave. The balloon, a window of its own, is painted
 * onto its page's picture. The open dialog, whose Execute blocks, is grabbed from a timer that
 * runs inside its modal loop.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "configurator/framework/controls/BalloonHint.h"
#include "configurator/framework/controls/FormFont.h"
#include "configurator/framework/controls/TBalloonWindow.h"
#include "configurator/framework/controls/TCountEdit.h"
#include "configurator/framework/controls/TFormAddMultiple.h"
#include "configurator/framework/controls/TLiteOpenDialog.h"
#include "configurator/framework/controls/TNumberEdit.h"
#include "testing/WidgetChecks.h"

// Pictures of the dialogs and controls as a person sees them, written into the build folder. Each
// also has to show its texts in full.
namespace configurator {
namespace {

using pyravex::testkit::ClippedTexts;
using pyravex::testkit::SaveScreenshot;

const QString kScreenshots = QStringLiteral(CONFIGURATOR_SCREENSHOTS_DIR);

// Shows the window, checks that none of its texts is cut and writes its picture.
void ShowCheckAndSave(QWidget& window, const QString& name) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(ClippedTexts(window), QStringList());
  // An empty path means the picture could not be written.
  EXPECT_FALSE(SaveScreenshot(window.grab().toImage(), kScreenshots, name).isEmpty());
}

TEST(Screenshots, AddMultipleDialog) {
  QWidget owner;
  TFormAddMultiple dialog(&owner);
  // The maximum is set before the value, and the caption names the same limit of 12.
  dialog.CountEdit().setMaximum(12);
  dialog.CountEdit().setValue(1);
  dialog.CountDesc().setText(QStringLiteral("Добавляемое количество (до 12):"));
  ShowCheckAndSave(dialog, QStringLiteral("add-multiple"));
}

TEST(Screenshots, NumberEdits) {
  QWidget form;
  form.setFont(FormFont());
  auto* layout = new QFormLayout(&form);
  auto* port = new TNumberEdit(&form);
  port->setText(QStringLiteral("8096"));
  port->setMaxLength(5);
  auto* value = new TNumberEdit(&form);
  value->setText(QStringLiteral("-12.5"));
  layout->addRow(QStringLiteral("Порт HTTP-сервера:"), port);
  layout->addRow(QStringLiteral("Значение:"), value);
  // A fixed width of 280 with the layout's own preferred height.
  form.resize(280, form.sizeHint().height());
  ShowCheckAndSave(form, QStringLiteral("number-edits"));
}

TEST(Screenshots, BalloonOfEachKind) {
  QWidget page;
  page.setFont(FormFont());
  auto* layout = new QVBoxLayout(&page);
  auto* caption = new QLabel(QStringLiteral("Название:"), &page);
  auto* name = new QLineEdit(&page);
  layout->addWidget(caption);
  layout->addWidget(name);
  layout->addStretch();
  page.setGeometry(40, 40, 380, 170);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  const char* kinds[] = {"none", "information", "warning", "error"};
  // Kinds 0 to 3 index kinds[] for the failure message and the file name. Each ShowBalloon must
  // leave a balloon for CurrentBalloon to return.
  for (int kind = 0; kind < 4; ++kind) {
    ShowBalloon(name, kind, QStringLiteral("Внимание"),
                QStringLiteral("Наименование не может быть пустым."));
    TBalloonWindow* balloon = CurrentBalloon();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(balloon));
    EXPECT_EQ(ClippedTexts(*balloon), QStringList()) << kinds[kind];

    // The page with the balloon over it, as on screen.
    QImage shot = page.grab().toImage();
    QPainter painter(&shot);
    // The balloon is its own top-level window and is absent from page.grab(). Both positions are
    // in screen coordinates, so their difference places it over the page.
    painter.drawImage(balloon->pos() - page.pos(), balloon->grab().toImage());
    painter.end();
    EXPECT_FALSE(SaveScreenshot(shot, kScreenshots,
                                QStringLiteral("balloon-%1").arg(QLatin1String(kinds[kind])))
                     .isEmpty());
  }
  // Closes the last balloon shown.
  CloseBalloon();
}

TEST(Screenshots, OpenDialog) {
  TLiteOpenDialog dialog;
  dialog.Title = QStringLiteral("Открыть файл конфигурации");
  dialog.Filter = QStringLiteral("Файлы конфигурации (*.fsc)|*.fsc");
  dialog.InitialDir = QStringLiteral(PYRAVEX_SAMPLES_DIR);
  bool grabbed = false;
  // Execute blocks until the dialog closes, so the grab runs from a zero-delay timer that fires
  // inside its modal loop. If no modal widget is found, grabbed stays false and the test fails.
  QTimer::singleShot(0, [&] {
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown)
      return;
    shown->resize(640, 400);
    auto* files = shown->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    // Waits until the tree view has rows, so the picture shows the sample files rather than an
    // empty list.
    grabbed =
        QTest::qWaitForWindowExposed(shown) && files &&
        QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) > 0; }) &&
        !SaveScreenshot(shown->grab().toImage(), kScreenshots, QStringLiteral("open-dialog"))
             .isEmpty();
    // Closing the dialog lets Execute return.
    shown->close();
  });
  dialog.Execute();
  EXPECT_TRUE(grabbed);
}

}  // namespace
}  // namespace configurator
