// The driver settings page on the settings node of a Rubezh driver read from the host: loading,
// validation, applying and saving, the fields a user left unusable, and the import and clearing
// of the configuration through the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/host/HostNodes.h"
#include "configurator/framework/controls/TNumberEdit.h"
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"
#include "testing/WhileModal.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ScriptedQuestions.h"
#include "tests/rubezh_pages/RubezhPageTest.h"

namespace pyratune {
namespace {

using testing_support::RecordedNotices;
using testing_support::RetypeText;

// Captions are compared with the application's current display name, so the tests hold whatever
// that name is.
std::string ApplicationTitle() {
  return QApplication::applicationDisplayName().toStdString();
}

class SettingsPageTest : public testing_support::RubezhPageTest {
 protected:
  // Stored settings that differ from every default.
  void StoreSettings() {
    // params is a reference into held, so held has to stay alive until the four writes are done.
    const auto held = host::NodeParams(*lists_.Settings.Get());
    IBParams& params = *held.Get();
    host::WriteStringParam(params, "ip", "10.20.30.40");
    host::WriteIntParam(params, "portserver", 9001);
    host::WriteIntParam(params, "portclient", 9002);
    host::WriteFlagParam(params, "logging", true);
  }

  std::unique_ptr<TFormRubezhDrvOp> OpenSettingsPage() {
    return OpenOn<TFormRubezhDrvOp>({&Options()});
  }

  // Clicks the import button and, once the file dialog is open, runs `whileOpen` with it; the
  // dialog is cancelled afterwards unless `whileOpen` closed it.
  static void ImportWith(TFormRubezhDrvOp& page,
                         const std::function<void(QFileDialog&)>& whileOpen) {
    pyravex::testkit::WhileModal<QFileDialog>(
        [&] { QTest::mouseClick(&page.ExportButton(), Qt::LeftButton); }, whileOpen);
  }

  // The file dialog's choice of `path`, confirmed.
  static std::function<void(QFileDialog&)> Choose(const QString& path) {
    // The path is captured by value because the returned function is called after this call has
    // returned.
    return [path](QFileDialog& shown) {
      shown.selectFile(path);
      // QFileDialog's accept is protected, so it is reached through QDialog. The virtual call
      // still runs QFileDialog's own accept, which takes the selected file.
      static_cast<QDialog&>(shown).accept();
    };
  }
};

TEST_F(SettingsPageTest, ShowsTheStoredSettings) {
  StoreSettings();
  Open();
  const auto page = OpenSettingsPage();

  EXPECT_EQ(page->IPEdit().text(), QStringLiteral("10.20.30.40"));
  EXPECT_EQ(page->PortServerEdit().text(), QStringLiteral("9001"));
  EXPECT_EQ(page->PortClientEdit().text(), QStringLiteral("9002"));
  EXPECT_TRUE(page->LogCheckBox().isChecked());
  // IsValid is true only when some field differs from the node, so a freshly opened page reports
  // false.
  EXPECT_FALSE(page->IsValid()) << "nothing differs from the node yet";
  EXPECT_EQ(Modifications, 0);
}

TEST_F(SettingsPageTest, EditedSettingsReachTheHostWhenTheNodeIsSaved) {
  Open();
  const auto page = OpenSettingsPage();
  // Without StoreSettings the page shows the defaults, which are the starting point for the edits
  // below.
  ASSERT_EQ(page->IPEdit().text(), QStringLiteral("127.0.0.1"));
  ASSERT_FALSE(page->LogCheckBox().isChecked());

  RetypeText(page->IPEdit(), QStringLiteral("127.0.0.5"));
  RetypeText(page->PortServerEdit(), QStringLiteral("8100"));
  RetypeText(page->PortClientEdit(), QStringLiteral("8101"));
  QTest::mouseClick(&page->LogCheckBox(), Qt::LeftButton);
  // Typing and clicking already count as modifications, before anything is applied.
  EXPECT_GT(Modifications, 0);
  ASSERT_TRUE(page->IsValid());
  // Apply writes into Options only. The host parameters stay untouched until the node is saved.
  page->Apply();

  EXPECT_EQ(Options().Ip, "127.0.0.5");
  EXPECT_EQ(Options().PortServer, 8100);
  EXPECT_EQ(Options().PortClient, 8101);
  EXPECT_TRUE(Options().Logging);
  EXPECT_TRUE(Options().IsModified());
  EXPECT_EQ(host::ReadStringParam(*host::NodeParams(*lists_.Settings.Get()).Get(), "ip", ""), "")
      << "nothing reaches the host before the node is saved";

  // The order matters: SaveData moves Options into the node's parameters, Commit writes the node
  // to the site, and Reopen reads everything back. The id is taken before Reopen because
  // afterwards the node is found by that id.
  Options().SaveData();
  site_.Commit(*lists_.Settings.Get());
  const LONG settingsId = host::NodeId(*lists_.Settings.Get());
  Reopen();
  const auto settings = site_.Node(settingsId);
  ASSERT_TRUE(settings);
  const auto held = host::NodeParams(*settings.Get());
  IBParams& stored = *held.Get();
  EXPECT_EQ(host::ReadStringParam(stored, "ip", ""), "127.0.0.5");
  EXPECT_EQ(host::ReadIntParam(stored, "portserver", 0), 8100);
  EXPECT_EQ(host::ReadIntParam(stored, "portclient", 0), 8101);
  EXPECT_TRUE(host::ReadFlagParam(stored, "logging", false));
}

// Edit changes the open page. Differs is the IsValid result the page must then report.
struct ValidityCase {
  const char* Description;
  std::function<void(TFormRubezhDrvOp&)> Edit;
  bool Differs;
};

class SettingsValidity : public SettingsPageTest,
                         public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(SettingsValidity, ReportsAChangeOnlyWhenAValueDiffersFromTheNode) {
  const ValidityCase& c = GetParam();
  StoreSettings();
  Open();
  const auto page = OpenSettingsPage();

  c.Edit(*page);

  EXPECT_EQ(page->IsValid(), c.Differs);
  // When nothing differs, Apply must also leave Options unmodified, not just IsValid be false.
  if (!c.Differs) {
    page->Apply();
    EXPECT_FALSE(Options().IsModified()) << "a page without a change applies nothing";
  }
}

// Comparison is by text. 09002 differs from the stored 9002 even though the number is the same,
// while a value typed away and back, or a checkbox clicked twice, counts as unchanged.
INSTANTIATE_TEST_SUITE_P(
    Edits, SettingsValidity,
    ::testing::Values(ValidityCase{"only the logging switched",
                                   [](TFormRubezhDrvOp& page) {
                                     QTest::mouseClick(&page.LogCheckBox(), Qt::LeftButton);
                                   },
                                   true},
                      ValidityCase{"the logging switched and back",
                                   [](TFormRubezhDrvOp& page) {
                                     QTest::mouseClick(&page.LogCheckBox(), Qt::LeftButton);
                                     QTest::mouseClick(&page.LogCheckBox(), Qt::LeftButton);
                                   },
                                   false},
                      ValidityCase{"the address changed back to the stored one",
                                   [](TFormRubezhDrvOp& page) {
                                     RetypeText(page.IPEdit(), QStringLiteral("10.20.30.41"));
                                     RetypeText(page.IPEdit(), QStringLiteral("10.20.30.40"));
                                   },
                                   false},
                      ValidityCase{"the server port changed",
                                   [](TFormRubezhDrvOp& page) {
                                     RetypeText(page.PortServerEdit(), QStringLiteral("9003"));
                                   },
                                   true},
                      ValidityCase{"the client port written with a leading zero",
                                   [](TFormRubezhDrvOp& page) {
                                     RetypeText(page.PortClientEdit(), QStringLiteral("09002"));
                                   },
                                   true}),
    testing_support::ByDescription());

// Cleared fields and the non-number 12.5 keep the node's values when applied. The logging click
// turns the stored true into false, and that change is applied.
TEST_F(SettingsPageTest, UnusableFieldsKeepTheNodesValuesAndLeavingShowsThemAgain) {
  StoreSettings();
  Open();
  const auto page = OpenSettingsPage();
  page->IPEdit().clear();
  page->PortServerEdit().clear();
  RetypeText(page->PortClientEdit(), QStringLiteral("12.5"));
  QTest::mouseClick(&page->LogCheckBox(), Qt::LeftButton);

  page->Apply();
  EXPECT_EQ(Options().Ip, "10.20.30.40");
  EXPECT_EQ(Options().PortServer, 9001);
  EXPECT_EQ(Options().PortClient, 9002) << "\"12.5\" is no port";
  EXPECT_FALSE(Options().Logging) << "the usable value is applied";

  // CanLeave refills only the empty fields from the node. The unusable 12.5 stays visible.
  EXPECT_TRUE(page->CanLeave());
  EXPECT_EQ(page->IPEdit().text(), QStringLiteral("10.20.30.40"));
  EXPECT_EQ(page->PortServerEdit().text(), QStringLiteral("9001"));
  EXPECT_EQ(page->PortClientEdit().text(), QStringLiteral("12.5"))
      << "only empty fields are refilled";
}

TEST_F(SettingsPageTest, APageWithoutItsNodeReportsNoChangeAndCanBeLeft) {
  Open();
  // A device node is not a settings node: the page has nothing to compare with.
  auto devicePage = OpenOn<TFormRubezhDrvOp>({Driver().DevicesNode});
  devicePage->IPEdit().clear();
  EXPECT_FALSE(devicePage->IsValid());
  EXPECT_TRUE(devicePage->CanLeave());
  EXPECT_TRUE(devicePage->IPEdit().text().isEmpty());
}

TEST_F(SettingsPageTest, TheOpenDialogLooksForConfigurationFiles) {
  Open();
  const auto page = OpenSettingsPage();
  ImportWith(*page, [](QFileDialog& shown) {
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Открыть файл конфигурации"));
    EXPECT_EQ(shown.nameFilters(), QStringList{QStringLiteral("Файлы конфигурации (*.fsc)")});
    EXPECT_EQ(shown.defaultSuffix(), QStringLiteral("fsc"));
    // Rejecting the dialog must leave the import list empty.
    shown.reject();
  });
  EXPECT_TRUE(Commands().Imported.empty()) << "a cancelled dialog imports nothing";
}

TEST_F(SettingsPageTest, AChosenFileIsImportedAndThePageShowsTheSettingsAfterwards) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The non-ASCII file name checks that the path reaches the import command unchanged. The file is
  // created empty because the dialog only needs it to exist.
  const QString path = folder.filePath(QStringLiteral("объект.fsc"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Open();
  const auto page = OpenSettingsPage();
  // WhileCommand changes Options while the import runs. The IP field then shows whether the page
  // reloads its values after the command.
  Commands().WhileCommand = [this] { Options().Ip = "127.0.0.9"; };
  const RecordedNotices notices;

  // One notice-free import is expected: the file exists, so no warning is raised.
  ImportWith(*page, Choose(path));

  ASSERT_EQ(Commands().Imported.size(), 1u);
  EXPECT_EQ(QString::fromStdString(Commands().Imported.front().string()), path);
  EXPECT_EQ(page->IPEdit().text(), QStringLiteral("127.0.0.9"));
  EXPECT_TRUE(notices.Shown().empty());
}

TEST_F(SettingsPageTest, AFileThatDoesNotExistIsNotImported) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Open();
  const auto page = OpenSettingsPage();
  const RecordedNotices notices;

  // The chosen file does not exist, so the import is refused with a single warning notice that
  // carries the application's caption.
  ImportWith(*page, Choose(folder.filePath(QStringLiteral("нет такого.fsc"))));

  EXPECT_TRUE(Commands().Imported.empty());
  ASSERT_EQ(notices.Shown().size(), 1u);
  EXPECT_EQ(notices.Shown()[0].Text, "Не найден заданный файл");
  EXPECT_EQ(notices.Shown()[0].Caption, ApplicationTitle());
  EXPECT_EQ(notices.Shown()[0].Icon, notice::NoticeIcon::Warning);
}

// Answer is what the scripted question returns. Clears is the number of clear commands expected.
struct ClearCase {
  const char* Description;
  notice::Answer Answer;
  int Clears;
};

class SettingsClear : public SettingsPageTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SettingsClear, ClearsTheConfigurationOnlyWhenTheUserConfirms) {
  const ClearCase& c = GetParam();
  Open();
  const auto page = OpenSettingsPage();
  // WhileCommand runs only if the clear command runs, so the client port field tells whether it
  // did.
  Commands().WhileCommand = [this] { Options().PortClient = 9100; };
  testing_support::ScriptedQuestions questions;
  questions.Answer(c.Answer);

  QTest::mouseClick(&page->ClearLink(), Qt::LeftButton);

  ASSERT_EQ(questions.Asked().size(), 1u);
  const notice::Question& asked = questions.Asked()[0];
  EXPECT_EQ(asked.Text, "Вы уверены, что хотите полностью очистить текущую конфигурацию?");
  EXPECT_EQ(asked.Caption, "Внимание!");
  EXPECT_EQ(asked.Choice, notice::Buttons::YesNo);
  EXPECT_EQ(asked.Icon, notice::NoticeIcon::Question);
  EXPECT_EQ(Commands().Clears, c.Clears);
  // Answering No leaves the default 8097 in the field. Answering Yes runs the clear, which sets
  // 9100, and the page then shows 9100.
  EXPECT_EQ(page->PortClientEdit().text(),
            c.Clears ? QStringLiteral("9100") : QStringLiteral("8097"))
      << "the page shows the settings as the clearing left them";
}

INSTANTIATE_TEST_SUITE_P(Answers, SettingsClear,
                         ::testing::Values(ClearCase{"answered No", notice::Answer::No, 0},
                                           ClearCase{"answered Yes", notice::Answer::Yes, 1}),
                         testing_support::ByDescription());

TEST_F(SettingsPageTest, WithoutTheCommandsTheUserIsToldAndNothingHappens) {
  // offersCommands false means neither click opens a dialog or asks a question; each shows the
  // same notice instead.
  Open(/*offersCommands=*/false);
  const auto page = OpenSettingsPage();
  const RecordedNotices notices;
  testing_support::ScriptedQuestions questions;  // no question may be asked

  QTest::mouseClick(&page->ExportButton(), Qt::LeftButton);
  QTest::mouseClick(&page->ClearLink(), Qt::LeftButton);

  // Two notices, one for each click.
  ASSERT_EQ(notices.Shown().size(), 2u) << "no file dialog either";
  for (const notice::Notice& shown : notices.Shown()) {
    EXPECT_EQ(shown.Text, "Импорт и очистка конфигурации в этом окне недоступны.");
    EXPECT_EQ(shown.Caption, ApplicationTitle());
  }
  // The page keeps its default values.
  EXPECT_EQ(page->IPEdit().text(), QStringLiteral("127.0.0.1"));
}

TEST_F(SettingsPageTest, TheClearLinkLooksLikeALinkAndLightsUpUnderThePointer) {
  Open();
  const auto page = OpenSettingsPage();
  QLabel& link = page->ClearLink();
  // The palette is captured before the events, so the hover colours are compared with the link's
  // original colours.
  const QPalette palette = link.palette();
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(palette.color(QPalette::WindowText), palette.color(QPalette::Link));

  // Enter must switch the text to the Highlight colour, and Leave must restore the Link colour.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&link, &enter);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), palette.color(QPalette::Highlight));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), palette.color(QPalette::Link));
}

}  // namespace
}  // namespace pyratune
