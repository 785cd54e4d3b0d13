// `velantis-host configure` on a real X display, as a site engineer without a desktop runs it:
// under Xvfb. The window comes up on the display, takes the keyboard, and Ctrl+Q closes it; the
// command then ends as it says.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/Eventually.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"
#include "tests/host/ProgramRun.h"

namespace {

using namespace std::chrono_literals;
using pyravex::testkit::ChildProcess;
using pyravex::testkit::ScopedEnvironment;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kWindowTitle = "Конфигуратор драйвера";

// An X display number nobody holds: its lock file is absent.
std::optional<int> FreeDisplay() {
  for (int display = 90; display < 190; ++display) {
    if (!std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
      return display;
  }
  return std::nullopt;
}

class ConfigureOnADisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kXvfb) || !std::filesystem::exists(kXdotool))
      GTEST_SKIP() << "Xvfb and xdotool are not installed (scripts/setup.sh installs them)";
    const auto display = FreeDisplay();
    ASSERT_TRUE(display);
    const std::string name = ":" + std::to_string(*display);
    xvfb_.emplace(kXvfb,
                  std::vector<std::string>{name, "-nolisten", "tcp", "-screen", "0", "1280x900x24"},
                  folder_ / "xvfb");
    ASSERT_TRUE(pyravex::testkit::Eventually(
        [&] { return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(*display)); },
        10s))
        << xvfb_->Errors();
    display_.emplace("DISPLAY", name);

    ASSERT_EQ(Host({"init", "--db", Database(), "--name", "Рубеж"}).exitCode, 0);
    ASSERT_EQ(Host({"register", PYRATUNE_MODULE}).exitCode, 0);
    const auto imported = Host({"import", "--db", Database(), SAMPLE_SITE});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }

  // Asked to end rather than killed, the server removes its lock file and socket.
  void TearDown() override {
    display_.reset();
    if (xvfb_)
      xvfb_->Stop(SIGTERM, 10s);
  }

  ProgramRun Host(const std::vector<std::string>& arguments) const {
    return ProgramRun::Run(folder_.Path(), arguments);
  }
  std::string Database() const { return (folder_ / "site.db").string(); }

  // Runs xdotool to its end within `limit`; its standard output, nullopt when it failed.
  std::optional<std::string> Xdotool(const std::vector<std::string>& arguments,
                                     std::chrono::milliseconds limit) {
    ChildProcess xdotool(kXdotool, arguments, folder_ / ("xdotool-" + std::to_string(runs_++)));
    if (xdotool.Wait(limit) != 0)
      return std::nullopt;
    return xdotool.Output();
  }

  pyravex::testkit::TempFolder folder_;
  ScopedEnvironment registry_{"VELANTIS_REGISTRY", (folder_ / "registry.ini").string()};
  // The platform Qt takes from DISPLAY, as on a desktop.
  ScopedEnvironment platform_{"QT_QPA_PLATFORM", std::nullopt};
  std::optional<ChildProcess> xvfb_;
  std::optional<ScopedEnvironment> display_;
  int runs_ = 0;
};

TEST_F(ConfigureOnADisplayTest, TheWindowComesUpOnTheDisplayAndCtrlQClosesIt) {
  ChildProcess configure(VELANTIS_HOST, {"configure", "--db", Database()}, folder_ / "configure");
  const auto found = Xdotool({"search", "--sync", "--onlyvisible", "--name", kWindowTitle}, 60s);
  ASSERT_TRUE(found) << configure.Errors();
  const std::string window = found->substr(0, found->find('\n'));
  ASSERT_FALSE(window.empty());

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}, 10s));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+q"}, 10s));
  EXPECT_EQ(configure.Wait(30s), 0) << configure.Errors();
  EXPECT_NE(configure.Output().find("was closed"), std::string::npos) << configure.Output();
}

}  // namespace
