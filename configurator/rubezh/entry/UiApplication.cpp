#include "configurator/rubezh/entry/UiApplication.h"

#include <QApplication>

#include "common/notice/MessageBoxes.h"
#include "configurator/rubezh/entry/DisplayDecision.h"

namespace pyratune {

UiApplication::UiApplication() {
  const DisplayDecision decision = DecideDisplay(CurrentDisplayFacts());
  switch (decision.Made) {
    case DisplayDecision::Choice::Refuse:
      throw DisplayUnavailable(decision.Why);
    case DisplayDecision::Choice::CreateApplication:
      Create(decision.Platforms);
      break;
    case DisplayDecision::Choice::UseRunningApplication:
      break;
  }
  if (!notice::IsHeadlessPlatform()) {
    notice::InstallMessageBoxes();
    messageBoxes_ = true;
  }
}

UiApplication::~UiApplication() {
  // The boxes need the application; without them the module's notices go to the log again.
  if (messageBoxes_) {
    notice::SetNoticeHandler({});
    notice::SetQuestionHandler({});
  }
}

void UiApplication::Create(const std::string& platforms) {
  // Qt ends the process when none of the platforms it is given can be set up (an X server that
  // is gone, say). "offscreen" as the last resort always can; landing there means the display
  // was not reachable, which is refused below like no display at all.
  arguments_ = {"pyratune", "-platform", platforms + ";offscreen"};
  for (std::string& argument : arguments_)
    argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  argc_ = static_cast<int>(arguments_.size());
  own_ = std::make_unique<QApplication>(argc_, argv_.data());
  if (notice::IsHeadlessPlatform()) {
    own_.reset();
    throw DisplayUnavailable("cannot connect to the display (Qt platforms tried: " + platforms +
                             "); check DISPLAY or WAYLAND_DISPLAY, or run the host under a "
                             "virtual X server (xvfb-run -a velantis-host ...)");
  }
}

}  // namespace pyratune
