/*
 * Keeps one process-wide notice handler and one question handler behind a single mutex, and routes
 * ShowNotice and Ask through them. Each call copies the current handler under the lock and runs
 * the copy outside it. With no handler installed, the text goes to the diagnostic log and stderr,
 * and a question gets its declining answer. Ask also checks the handler's answer against the
 * buttons offered.
 */
#include "common/notice/Notice.h"

#include <iostream>
#include <mutex>

#include "common/log/LogFile.h"

namespace notice {
namespace {

struct HandlerSlots {
  std::mutex Lock;
  NoticeHandler Notices;      // guarded by Lock; empty: the default
  QuestionHandler Questions;  // guarded by Lock; empty: the default
};

// A function-local static is built on first use, and that construction is thread-safe.
HandlerSlots& Slots() {
  static HandlerSlots slots;
  return slots;
}

void WriteHeadless(const std::string& line) {
  logging::LogText(line);
  std::cerr << line << std::endl;
}

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return "OK";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
  }
  return "?";
}

// YesNoCancel offers every answer except Ok. For example, a handler answering Ok to a YesNo
// question has its answer replaced by No.
bool Offers(Buttons choice, Answer answer) {
  switch (choice) {
    case Buttons::OkCancel:
      return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo:
      return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
      // Any value outside the enum offers nothing, so its answer is declined.
      return answer != Answer::Ok;
  }
  return false;
}

}  // namespace

void SetNoticeHandler(NoticeHandler handler) {
  HandlerSlots& slots = Slots();
  std::lock_guard lock(slots.Lock);
  slots.Notices = std::move(handler);
}

void ShowNotice(const Notice& notice) noexcept {
  try {
    NoticeHandler handler;
    {
      HandlerSlots& slots = Slots();
      std::lock_guard lock(slots.Lock);
      // The handler is copied, so replacing it while it runs does not affect this call.
      handler = slots.Notices;
    }
    // The handler may block until the user answers: it runs outside the lock.
    if (handler)
      handler(notice);
    else
      WriteHeadless(notice.Caption + ": " + notice.Text);
  } catch (...) {
  }
}

Answer DeclineAnswer(Buttons choice) {
  // OkCancel and YesNoCancel decline with Cancel; only YesNo declines with No.
  return choice == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

void SetQuestionHandler(QuestionHandler handler) {
  HandlerSlots& slots = Slots();
  std::lock_guard lock(slots.Lock);
  slots.Questions = std::move(handler);
}

Answer Ask(const Question& question) noexcept {
  // This is computed before the try block so that the catch handler can still return it.
  const Answer declined = DeclineAnswer(question.Choice);
  try {
    QuestionHandler handler;
    {
      HandlerSlots& slots = Slots();
      std::lock_guard lock(slots.Lock);
      handler = slots.Questions;
    }
    if (!handler) {
      WriteHeadless(question.Caption + ": " + question.Text + " -> " + AnswerName(declined) +
                    " (nobody to answer)");
      return declined;
    }
    const Answer answer = handler(question);
    // A handler's invalid answer is replaced rather than passed on to the caller.
    return Offers(question.Choice, answer) ? answer : declined;
  } catch (...) {
    return declined;
  }
}

}  // namespace notice
