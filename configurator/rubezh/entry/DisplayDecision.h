#pragma once

#include <string>

namespace pyratune {

// What the process offers for showing a window: the application it already runs, if any, and the
// environment that tells Qt where a display is.
struct DisplayFacts {
  enum class Application { None, WithoutWidgets, Widgets };

  Application Running = Application::None;
  // Whether the caller is on the running application's thread (widgets live only there).
  bool OnApplicationThread = false;
  std::string Display;         // $DISPLAY
  std::string WaylandDisplay;  // $WAYLAND_DISPLAY
  std::string Platform;        // $QT_QPA_PLATFORM
};

// How a call that shows a modal window gets its widgets application.
struct DisplayDecision {
  enum class Choice { UseRunningApplication, CreateApplication, Refuse };

  Choice Made = Choice::Refuse;
  // CreateApplication: the Qt platforms to try, in order, as QT_QPA_PLATFORM lists them.
  std::string Platforms;
  // Refuse: why, and how to get a display, for the log.
  std::string Why;
};

// A caller's own widgets application is used on its thread. Without an application, one is made
// for the call when there is a display to show it on: the platform named by QT_QPA_PLATFORM, or
// Wayland and X11 as their variables announce them. A platform that shows nobody the window
// ("offscreen", "minimal") is refused there, since the modal window would wait for a user forever.
DisplayDecision DecideDisplay(const DisplayFacts& facts);

// The facts of this process now. Needs no application.
DisplayFacts CurrentDisplayFacts();

// Whether a Qt platform name (without its ":arguments") shows its windows to nobody.
bool IsHeadlessPlatformName(const std::string& platform);

}  // namespace pyratune
