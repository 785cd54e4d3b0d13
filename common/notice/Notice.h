#pragma once

#include <functional>
#include <string>

// Notices and questions: what a plug-in would show the user in a modal message box.
//
// A notice has a text, a caption, an icon and one OK button. A question adds a choice of buttons
// and returns the button the user chose. A host with a user interface installs handlers that show
// them; a headless host keeps the defaults: a notice is written to the diagnostic log and to
// stderr; a question likewise, and is answered as if the user had declined it (Cancel, or No
// where there is no Cancel button), since nobody is there to answer and declining changes
// nothing. Any thread may show a notice or ask; the handler runs on the calling thread and
// returns once the user has answered.
namespace notice {

enum class NoticeIcon { Information, Warning, Error, Question };

struct Notice {
  std::string Text;     // UTF-8
  std::string Caption;  // UTF-8
  NoticeIcon Icon = NoticeIcon::Information;
};

using NoticeHandler = std::function<void(const Notice& notice)>;

// Installs the handler for this module's notices; an empty handler restores the default.
void SetNoticeHandler(NoticeHandler handler);

// Shows the notice through the installed handler, or the default. Never throws: a failing handler
// loses the notice.
void ShowNotice(const Notice& notice) noexcept;

enum class Buttons { OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Question {
  std::string Text;     // UTF-8
  std::string Caption;  // UTF-8
  NoticeIcon Icon = NoticeIcon::Question;
  Buttons Choice = Buttons::YesNo;
};

// The answer that declines a question: Cancel when it offers Cancel, else No.
Answer DeclineAnswer(Buttons choice);

using QuestionHandler = std::function<Answer(const Question& question)>;

// Installs the handler for this module's questions; an empty handler restores the default.
void SetQuestionHandler(QuestionHandler handler);

// Asks through the installed handler, or the default. Never throws: a failing handler, or one
// that answers with a button the question does not offer, declines.
Answer Ask(const Question& question) noexcept;

}  // namespace notice
