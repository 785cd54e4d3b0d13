/*
 * Turns notices and questions into Qt message boxes and turns the clicked button back into an
 * answer. InstallMessageBoxes puts handlers into the notice module that build each box with
 * MakeMessageBox, run it modally through OnApplicationThread and, for a question, read the result
 * with AnswerOf. A handler called from another thread blocks until the application's thread has
 * shown the box and it has been closed.
 */
#include "common/notice/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>

namespace notice {
namespace {

QMessageBox::Icon IconOf(NoticeIcon icon) {
  switch (icon) {
    case NoticeIcon::Information:
      return QMessageBox::Information;
    case NoticeIcon::Warning:
      return QMessageBox::Warning;
    case NoticeIcon::Error:
      return QMessageBox::Critical;
    case NoticeIcon::Question:
      return QMessageBox::Question;
  }
  // Reached only for a value outside the enum; such a box gets no icon.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(Buttons choice) {
  switch (choice) {
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // Reached only for a value outside the enum; the box then offers a lone OK.
  return QMessageBox::Ok;
}

std::unique_ptr<QMessageBox> MakeBox(NoticeIcon icon, const std::string& caption,
                                     const std::string& text, QMessageBox::StandardButtons buttons,
                                     QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(IconOf(icon), QString::fromStdString(caption),
                                           QString::fromStdString(text), buttons, owner);
  box->setWindowModality(Qt::ApplicationModal);
  // They stay above the platform's windows, as its message boxes do. (Set after the modality,
  // which resets a message box's window flags.)
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  return box;
}

// Runs `show` on the application's thread and gives its result.
template <class Show>
auto OnApplicationThread(Show&& show) {
  using Result = decltype(show());
  // On the application's own thread the call must run directly: a blocking queued call to the same
  // thread would wait on itself forever.
  if (QThread::currentThread() == QCoreApplication::instance()->thread())
    return show();
  // Result must be default-constructible. Capturing by reference is sound because the caller stays
  // blocked until the lambda has run.
  Result result{};
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { result = show(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const Notice& notice, QWidget* owner) {
  return MakeBox(notice.Icon, notice.Caption, notice.Text, QMessageBox::Ok, owner);
}

std::unique_ptr<QMessageBox> MakeMessageBox(const Question& question, QWidget* owner) {
  return MakeBox(question.Icon, question.Caption, question.Text, ButtonsOf(question.Choice), owner);
}

Answer AnswerOf(const QMessageBox& box, const Question& question) {
  // A box closed without a button yields NoButton, which falls through to the declining answer; so
  // does any other standard button.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return DeclineAnswer(question.Choice);
  }
}

bool IsHeadlessPlatform() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void InstallMessageBoxes() {
  // With no one to click, the defaults (log, stderr, declining answer) stay in force.
  if (IsHeadlessPlatform())
    return;
  SetNoticeHandler([](const Notice& shown) {
    OnApplicationThread([&] {
      MakeMessageBox(shown, QApplication::activeWindow())->exec();
      // Returning true gives Result a type; with void, `Result result{}` in OnApplicationThread
      // would not compile.
      return true;
    });
  });
  SetQuestionHandler([](const Question& asked) {
    return OnApplicationThread([&] {
      // The box is kept after exec so that AnswerOf can read which button closed it.
      const auto box = MakeMessageBox(asked, QApplication::activeWindow());
      box->exec();
      return AnswerOf(*box, asked);
    });
  });
}

}  // namespace notice
