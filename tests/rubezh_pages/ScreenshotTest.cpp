// Pictures of both pages as a person sees them, written into the build folder; each also has to
// show its texts in full.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/host/HostNodes.h"
#include "configurator/framework/controls/FormFont.h"
#include "configurator/rubezh/pages/TFormRubezhDevice.h"
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"
#include "testing/WidgetChecks.h"
#include "tests/rubezh_pages/RubezhPageTest.h"

namespace pyratune {
namespace {

using pyravex::testkit::ClippedTexts;
using pyravex::testkit::SaveScreenshot;

// CONFIGURATOR_SCREENSHOTS_DIR has to be defined by the build; without it this line does not
// compile.
const QString kScreenshots = QStringLiteral(CONFIGURATOR_SCREENSHOTS_DIR);

// Every test opens its page itself through Open and OpenOn and only then calls CheckAndSave, which
// works on whatever page is current.
class PageScreenshots : public testing_support::RubezhPageTest {
 protected:
  // Shows the page area at the size of the configuration window's page area, checks that no
  // text of `page` is cut and writes the picture.
  void CheckAndSave(QWidget& page, const QString& name) {
    // The font is set before the resize so the page is laid out with the configuration window's
    // font. Clipping depends on both.
    Window().setFont(configurator::FormFont());
    Window().resize(560, 640);
    // A zero wait processes the pending layout and show events before exposure and clipping are
    // checked.
    QTest::qWait(0);
    // A failed ASSERT returns only from CheckAndSave. The calling test goes on, so a second
    // CheckAndSave still runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    // Comparing with an empty list makes a failure print the clipped texts themselves.
    EXPECT_EQ(ClippedTexts(page), QStringList());
    // SaveScreenshot returning an empty string is taken as a failed write.
    EXPECT_FALSE(SaveScreenshot(page.grab().toImage(), kScreenshots, name).isEmpty());
  }
};

TEST_F(PageScreenshots, SettingsPage) {
  Open();
  const auto page = OpenOn<TFormRubezhDrvOp>({&Options()});

  // The texts exactly as the user reads them.
  struct Text {
    const char* Control;
    const char* Expected;
  };
  // Each row pairs a label's object name with its full text. findChild searches recursively, so
  // labels inside the group boxes are found too.
  const Text texts[] = {
      {"ExportLabel",
       "Для корректной работы драйвера \"Рубеж\" необходима синхронность конфигураций в драйвере, "
       "SDK и оборудовании. Конфигурирование системы должно осуществляться с помощью "
       "\"Администратора ОПС \"FireSec\", драйвер поддерживает только импорт готовой конфигурации "
       "в формате FSC."},
      {"ClearLink", "Полная очистка текущей конфигурации"},
      {"WarningLabel",
       "Внимание! При импорте может быть утеряна текущая конфигурация, включая сценарии, реакции "
       "на события и иконки устройств на планах."},
      {"IPLabel", "IP-адрес компьютера с клиентом интеграции FireSec:"},
      {"PortServerLabel", "Порт HTTP-сервера:"},
      {"PortClientLabel", "Порт HTTP-клиента:"},
  };
  for (const Text& text : texts) {
    // fromLatin1 is enough because the object names are ASCII. The texts are compared after
    // toStdString, which gives UTF-8.
    const auto* label = page->findChild<QLabel*>(QString::fromLatin1(text.Control));
    // Stops at the first missing label, before it is dereferenced. The streamed name tells which
    // one it was.
    ASSERT_NE(label, nullptr) << text.Control;
    EXPECT_EQ(label->text().toStdString(), text.Expected) << text.Control;
  }
  EXPECT_EQ(page->findChild<QGroupBox*>(QStringLiteral("ExportGroupBox"))->title(),
            QStringLiteral("Конфигурация"));
  EXPECT_EQ(page->findChild<QGroupBox*>(QStringLiteral("ConnectionGroupBox"))->title(),
            QStringLiteral("Настройка соединений"));
  EXPECT_EQ(page->ExportButton().text(), QStringLiteral("Импорт конфигурации..."));
  // Only checks that an icon is present, not which image it is.
  EXPECT_FALSE(page->ExportButton().icon().isNull());
  EXPECT_EQ(page->LogCheckBox().text(),
            QStringLiteral("Запись логов обмена (при неисправностях!)"));
  const auto* warningImage = page->findChild<QLabel*>(QStringLiteral("WarningImage"));
  ASSERT_NE(warningImage, nullptr);
  EXPECT_FALSE(warningImage->pixmap().isNull());
  // The warning image must keep its 16×16 size, not stretch with the layout.
  EXPECT_EQ(warningImage->size(), QSize(16, 16));

  CheckAndSave(*page, QStringLiteral("settings-page"));
}

TEST_F(PageScreenshots, DevicePageWithGroupMembers) {
  rubezh::ParamDocument params;
  params.Add("Адрес", "1.17", true);
  params.Add("Название типа устройства", "Прибор приёмно-контрольный ППКП-2А", true);
  params.Add("Версия БД", "34", true);
  params.Add("Версия ПО", "1.12.4", true);
  params.Add("Описание", "Второй этаж, коридор у лестницы", true);
  params.Add("Тип устройства", "Прибор", true);
  params.Add("Индекс", "5", true);
  params.Add("Короткая адресация", "Нет", true);
  params.Add("GUID", "{8B3C21A0-1111-4C2D-9E7A-0123456789AB}", false);
  // The GUID parameter is the only one added with false; the rest use true.
  const auto device = AddHostDevice(17, "ППКП-2А на втором этаже", params);
  // Joins three zones to the device, so its group tab has members to list when the second picture
  // is taken.
  for (const char* zone : {"Зона 1: коридор", "Зона 2: лестница", "Зона 3: серверная"})
    host::JoinMemberList(*AddHostZone(1, zone).Get(), 1, *device.Get());
  Open();
  // Device(0) is the first device after Open, the one added above.
  const auto page = OpenOn<TFormRubezhDevice>({&Device(0)});

  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("CaptionNameLabel"))->text(),
            QStringLiteral("Название:"));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("AddrLabelName"))->text(),
            QStringLiteral("Адрес:"));
  // The address value is bold, unlike its caption label.
  EXPECT_TRUE(page->AddrLabel().font().bold());
  CheckAndSave(*page, QStringLiteral("device-page-parameters"));

  // The second picture is taken after switching to the group tab. CheckAndSave resizes and checks
  // clipping again for that tab.
  page->ParamsPageControl().setCurrentWidget(&page->ChildTab());
  CheckAndSave(*page, QStringLiteral("device-page-group"));
}

}  // namespace
}  // namespace pyratune
