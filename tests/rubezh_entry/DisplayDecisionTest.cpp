// How Show gets a widgets application: the caller's, one of its own on a display, or none.
#include <gtest/gtest.h>

#include "configurator/rubezh/entry/DisplayDecision.h"

namespace pyratune {
namespace {

using Application = DisplayFacts::Application;
using Choice = DisplayDecision::Choice;

// Facts are given positionally: the application kind, whether the call is on its thread, DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM. A running widgets application always wins. With none,
// Wayland comes before xcb and an explicit platform overrides both. offscreen or minimal on its
// own is refused, but a list is taken as given.
TEST(DisplayDecisionTest, ChoosesTheApplicationFromWhatTheProcessOffers) {
  struct Case {
    const char* Description;
    DisplayFacts Facts;
    Choice Expected;
    std::string Platforms;    // CreateApplication
    std::string WhyMentions;  // Refuse
  };
  const Case cases[] = {
      {"the caller's widgets application on its thread",
       {Application::Widgets, true, "", "", ""},
       Choice::UseRunningApplication,
       "",
       ""},
      {"the caller's application even on the offscreen platform",
       {Application::Widgets, true, "", "", "offscreen"},
       Choice::UseRunningApplication,
       "",
       ""},
      {"off the application's thread",
       {Application::Widgets, false, ":0", "", ""},
       Choice::Refuse,
       "",
       "thread"},
      {"an application without widgets",
       {Application::WithoutWidgets, true, ":0", "", ""},
       Choice::Refuse,
       "",
       "QApplication"},
      {"X11", {Application::None, false, ":0", "", ""}, Choice::CreateApplication, "xcb", ""},
      {"Wayland",
       {Application::None, false, "", "wayland-0", ""},
       Choice::CreateApplication,
       "wayland",
       ""},
      {"Wayland first, X11 as the fallback",
       {Application::None, false, ":1", "wayland-0", ""},
       Choice::CreateApplication,
       "wayland;xcb",
       ""},
      {"the platform named explicitly wins",
       {Application::None, false, ":0", "", "vnc"},
       Choice::CreateApplication,
       "vnc",
       ""},
      {"an explicit platform needs no display variable",
       {Application::None, false, "", "", "xcb"},
       Choice::CreateApplication,
       "xcb",
       ""},
      {"nothing at all", {Application::None, false, "", "", ""}, Choice::Refuse, "", "xvfb-run"},
      {"offscreen shows nobody the modal window",
       {Application::None, false, ":0", "", "offscreen"},
       Choice::Refuse,
       "",
       "xvfb-run"},
      {"minimal with arguments, likewise",
       {Application::None, false, "", "", "minimal:size=1x1"},
       Choice::Refuse,
       "",
       "QT_QPA_PLATFORM=minimal"},
      {"a list with one real platform",
       {Application::None, false, "", "", "offscreen;xcb"},
       Choice::CreateApplication,
       "offscreen;xcb",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    const DisplayDecision decision = DecideDisplay(c.Facts);
    EXPECT_EQ(decision.Made, c.Expected);
    EXPECT_EQ(decision.Platforms, c.Platforms);
    // A refusal's Why must name the way out; any other choice leaves Why empty.
    if (c.Expected == Choice::Refuse) {
      EXPECT_NE(decision.Why.find(c.WhyMentions), std::string::npos) << decision.Why;
    } else {
      EXPECT_TRUE(decision.Why.empty());
    }
  }
}

// Default facts mean no application and no display at all. The full text is checked because the
// host logs it word for word after "TPyratune.Show: ".
TEST(DisplayDecisionTest, NoDisplayAtAllSaysHowToGetOne) {
  const DisplayDecision decision = DecideDisplay({});
  EXPECT_EQ(decision.Why,
            "no display to show the configuration window on: set DISPLAY (X11) or "
            "WAYLAND_DISPLAY, or run the host under a virtual X server "
            "(xvfb-run -a velantis-host ...)");
}

}  // namespace
}  // namespace pyratune
