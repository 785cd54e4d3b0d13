// Questions to the user go through the notice seam: scripted in tests, declined where nobody can
// answer, and shown as message boxes where somebody can.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>

#include "common/notice/MessageBoxes.h"
#include "common/notice/Notice.h"
#include "tests/configurator/support/CaseName.h"
#include "tests/configurator/support/ConfiguratorTest.h"

namespace pyratune {
namespace {

using notice::Answer;
using notice::Buttons;
using testing_support::ByDescription;

// Each row pairs a button set with the answer a question must come back with when nobody can
// answer it. Description labels failure messages and, through ByDescription, the instance name.
struct DeclineCase {
  const char* Description;
  Buttons Choice;
  Answer Declined;
};

// DiagnosticLog comes from ConfiguratorTest. This fixture installs no question handler, so Ask has
// to fall back to declining.
class HeadlessQuestionTest : public testing_support::ConfiguratorTest,
                             public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(HeadlessQuestionTest, WithoutAHandlerAQuestionIsDeclinedAndLogged) {
  const DeclineCase& c = GetParam();
  const notice::Question question{"Продолжить?", "Внимание!", notice::NoticeIcon::Question,
                                  c.Choice};
  // The declined answer is the cautious choice among the offered buttons. Cancel is returned
  // wherever Cancel is offered, and No for Yes-or-No.
  EXPECT_EQ(notice::Ask(question), c.Declined) << c.Description;
  // The log entry is expected as caption, a colon and a space, then the text. A question nobody
  // saw still leaves a trace.
  EXPECT_NE(DiagnosticLog().find("Внимание!: Продолжить?"), std::string::npos) << c.Description;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, HeadlessQuestionTest,
    ::testing::Values(DeclineCase{"OK or Cancel", Buttons::OkCancel, Answer::Cancel},
                      DeclineCase{"Yes or No", Buttons::YesNo, Answer::No},
                      DeclineCase{"Yes, No or Cancel", Buttons::YesNoCancel, Answer::Cancel}),
    ByDescription());

// The question handler is shared, process-wide state. The destructor puts back an empty handler so
// later tests are not answered by a lambda installed here.
class QuestionHandlerTest : public ::testing::Test {
 protected:
  ~QuestionHandlerTest() override { notice::SetQuestionHandler({}); }
};

TEST_F(QuestionHandlerTest, AnAnswerTheQuestionDoesNotOfferDeclinesIt) {
  // This handler always answers Ok, whatever buttons are offered.
  notice::SetQuestionHandler([](const notice::Question&) { return Answer::Ok; });
  // Ok is not among Yes and No, so Ask replaces the handler's answer with the decline answer No.
  EXPECT_EQ(
      notice::Ask({"Удалить?", "Подтверждение", notice::NoticeIcon::Question, Buttons::YesNo}),
      Answer::No);
  // Here Ok is one of the offered buttons, so the handler's answer is passed through unchanged.
  EXPECT_EQ(notice::Ask({"Импорт?", "Внимание!", notice::NoticeIcon::Warning, Buttons::OkCancel}),
            Answer::Ok);
}

TEST_F(QuestionHandlerTest, AFailingHandlerDeclines) {
  // The exception must not escape Ask. It becomes the decline answer, which is Cancel for Yes, No
  // or Cancel.
  notice::SetQuestionHandler(
      [](const notice::Question&) -> Answer { throw std::runtime_error("no screen"); });
  EXPECT_EQ(notice::Ask({"Сохранить?", "Сохранение изменений", notice::NoticeIcon::Question,
                         Buttons::YesNoCancel}),
            Answer::Cancel);
}

TEST_F(QuestionHandlerTest, TheHandlerSeesTheWholeQuestion) {
  notice::Question seen;
  // The handler captures by reference so the test can inspect the Question it received. Its Yes is
  // returned as is because YesNoCancel offers Yes.
  notice::SetQuestionHandler([&](const notice::Question& question) {
    seen = question;
    return Answer::Yes;
  });
  EXPECT_EQ(notice::Ask({"Заменять названия устройств?", "Pyratune", notice::NoticeIcon::Question,
                         Buttons::YesNoCancel}),
            Answer::Yes);
  EXPECT_EQ(seen.Text, "Заменять названия устройств?");
  EXPECT_EQ(seen.Caption, "Pyratune");
  EXPECT_EQ(seen.Choice, Buttons::YesNoCancel);
}

// Shown is the standard-button mask the box must carry for Choice. Clicked must be one of those
// buttons, since the test dereferences what button() returns for it.
struct BoxCase {
  const char* Description;
  Buttons Choice;
  QMessageBox::StandardButtons Shown;
  QMessageBox::StandardButton Clicked;
  Answer Expected;
};

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTest, OffersTheQuestionsButtonsAndReadsTheOneClicked) {
  const BoxCase& c = GetParam();
  const notice::Question question{"Сохранить изменения в конфигураторе?", "Сохранение изменений",
                                  notice::NoticeIcon::Question, c.Choice};
  // The box is built without a parent and never executed. The test clicks a button directly and
  // reads the result, so nothing blocks.
  const auto box = notice::MakeMessageBox(question, nullptr);

  EXPECT_EQ(box->standardButtons(), c.Shown) << c.Description;
  EXPECT_EQ(box->icon(), QMessageBox::Question);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Сохранение изменений"));
  EXPECT_EQ(box->text(), QStringLiteral("Сохранить изменения в конфигураторе?"));
  // The box is expected to carry the stay-on-top window flag.
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  box->button(c.Clicked)->click();
  // AnswerOf receives the question as well as the box and maps the clicked standard button back to
  // an Answer.
  EXPECT_EQ(notice::AnswerOf(*box, question), c.Expected) << c.Description;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    ::testing::Values(BoxCase{"Yes of Yes or No", Buttons::YesNo,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Answer::Yes},
                      BoxCase{"No of Yes or No", Buttons::YesNo, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No, Answer::No},
                      BoxCase{"OK of OK or Cancel", Buttons::OkCancel,
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Answer::Ok},
                      BoxCase{"Cancel of Yes, No or Cancel", Buttons::YesNoCancel,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Cancel, Answer::Cancel}),
    ByDescription());

// A Notice carries no Buttons field, so the box it produces offers Ok alone.
TEST(MessageBoxes, ANoticeHasOnlyAnOkButton) {
  const auto box = notice::MakeMessageBox(
      notice::Notice{"Неверный файл конфигурации!", "Внимание!", notice::NoticeIcon::Warning},
      nullptr);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
}

TEST(MessageBoxes, OnTheOffscreenPlatformNothingWaitsForAClick) {
  // The suite relies on the offscreen platform. On a real screen the installed message boxes could
  // wait for a click and stall the test.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  EXPECT_TRUE(notice::IsHeadlessPlatform());
  // Even with message boxes installed, a headless platform shows nothing. Ask declines Yes-or-No
  // with No, as when no handler is set.
  notice::InstallMessageBoxes();
  EXPECT_EQ(notice::Ask({"Удалить [Прибор]?", "Подтверждение", notice::NoticeIcon::Question,
                         Buttons::YesNo}),
            Answer::No);
}

}  // namespace
}  // namespace pyratune
