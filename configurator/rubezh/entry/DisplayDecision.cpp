/*
 * Decides, from a snapshot of the process, how a modal window gets a widgets application.
 * CurrentDisplayFacts gathers the running application, the caller's thread and three environment
 * variables. DecideDisplay, a pure function of those facts, uses a running QApplication only on
 * its own thread and refuses any other running application. Otherwise it picks Qt platforms from
 * QT_QPA_PLATFORM or the display variables. Each refusal carries its reason, and where a display
 * is missing, how to get one.
 */
#include "configurator/rubezh/entry/DisplayDecision.h"

#include <QApplication>
#include <QStringList>
#include <QThread>

namespace pyratune {
namespace {

constexpr const char* kHowToGetADisplay =
    "set DISPLAY (X11) or WAYLAND_DISPLAY, or run the host under a virtual X server "
    "(xvfb-run -a velantis-host ...)";

DisplayDecision Refuse(std::string why) {
  return {DisplayDecision::Choice::Refuse, {}, std::move(why)};
}

// True when every platform of a QT_QPA_PLATFORM list shows its windows to nobody.
bool OnlyHeadless(const std::string& platforms) {
  // Entries are split at ";", empty ones are skipped, and any ":arguments" are cut off before the
  // check. For example, "offscreen;minimal:x" counts as headless but "offscreen;xcb" does not; a
  // list of separators only also counts as headless.
  const QStringList names = QString::fromStdString(platforms).split(u';', Qt::SkipEmptyParts);
  for (const QString& name : names) {
    if (!IsHeadlessPlatformName(name.section(u':', 0, 0).trimmed().toStdString()))
      return false;
  }
  return true;
}

std::string Environment(const char* name) {
  return qEnvironmentVariable(name).toStdString();
}

}  // namespace

bool IsHeadlessPlatformName(const std::string& platform) {
  return platform == "offscreen" || platform == "minimal";
}

DisplayDecision DecideDisplay(const DisplayFacts& facts) {
  using Application = DisplayFacts::Application;
  switch (facts.Running) {
    case Application::Widgets:
      if (facts.OnApplicationThread)
        return {DisplayDecision::Choice::UseRunningApplication, {}, {}};
      return Refuse(
          "called off the thread of the application's user interface, where no window can be "
          "shown: call it on the thread that runs the QApplication");
    case Application::WithoutWidgets:
      return Refuse(
          "the application that runs in this process has no widgets (a QCoreApplication or "
          "QGuiApplication): a window needs a QApplication");
    case Application::None:
      break;
  }
  // An explicit QT_QPA_PLATFORM takes precedence over the display variables and is passed on
  // unchanged.
  if (!facts.Platform.empty()) {
    if (OnlyHeadless(facts.Platform))
      return Refuse("no display: QT_QPA_PLATFORM=" + facts.Platform +
                    " shows the window to nobody, and a modal window would wait forever; " +
                    kHowToGetADisplay);
    return {DisplayDecision::Choice::CreateApplication, facts.Platform, {}};
  }
  std::string platforms;
  // Wayland is tried before X11: with both variables set the list is "wayland;xcb", and with
  // DISPLAY alone it is "xcb".
  if (!facts.WaylandDisplay.empty())
    platforms = "wayland";
  if (!facts.Display.empty())
    platforms += platforms.empty() ? "xcb" : ";xcb";
  if (platforms.empty())
    return Refuse(std::string("no display to show the configuration window on: ") +
                  kHowToGetADisplay);
  return {DisplayDecision::Choice::CreateApplication, platforms, {}};
}

DisplayFacts CurrentDisplayFacts() {
  DisplayFacts facts;
  if (const QCoreApplication* running = QCoreApplication::instance()) {
    // qobject_cast tells a QApplication apart from a QCoreApplication or QGuiApplication.
    facts.Running = qobject_cast<const QApplication*>(running)
                        ? DisplayFacts::Application::Widgets
                        : DisplayFacts::Application::WithoutWidgets;
    // Widgets may be used only on the application's thread.
    facts.OnApplicationThread = QThread::currentThread() == running->thread();
  }
  facts.Display = Environment("DISPLAY");
  facts.WaylandDisplay = Environment("WAYLAND_DISPLAY");
  facts.Platform = Environment("QT_QPA_PLATFORM");
  return facts;
}

}  // namespace pyratune
