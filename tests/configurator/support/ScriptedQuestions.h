#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/notice/Notice.h"

namespace pyratune::testing_support {

// Answers the questions of this module from a script while it lives and records every question
// asked. A question beyond the script fails the test and is declined.
class ScriptedQuestions {
 public:
  ScriptedQuestions() {
    notice::SetQuestionHandler([this](const notice::Question& question) {
      asked_.push_back(question);
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.Text;
        return notice::DeclineAnswer(question.Choice);
      }
      const notice::Answer answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~ScriptedQuestions() { notice::SetQuestionHandler({}); }
  ScriptedQuestions(const ScriptedQuestions&) = delete;
  ScriptedQuestions& operator=(const ScriptedQuestions&) = delete;

  // The answer to the next question.
  void Answer(notice::Answer answer) { answers_.push_back(answer); }

  const std::vector<notice::Question>& Asked() const { return asked_; }

 private:
  std::deque<notice::Answer> answers_;
  std::vector<notice::Question> asked_;
};

}  // namespace pyratune::testing_support
