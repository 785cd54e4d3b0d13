#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/com/Runtime.h"
#include "common/host/PluginInterfaces.h"
#include "common/notice/Notice.h"
#include "host/core/ChangeFeed.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"
#include "tests/configurator/support/HostSite.h"

class QWidget;

namespace pyratune::entry_testing {

// What one Show call gave.
struct ShowOutcome {
  HRESULT Code = E_UNEXPECTED;
  VARIANT_BOOL Result = VARIANT_FALSE;
  bool WindowShown = false;
};

// COM on this (UI) thread, the diagnostic log and the window's settings in folders of the test's
// own, a host site with the real core, the notices the configurator shows, and the configuration
// notices (device tree method 11) the core received.
class ShowFixture : public ::testing::Test {
 protected:
  ShowFixture();
  ~ShowFixture() override;

  // Calls `entry`'s Show for driver type 268 over `core` as the platform does, with `user`
  // acting on the window once it is shown.
  ShowOutcome Show(IPyratune& entry, IUnknown* core, std::function<void(QWidget&)> user);

  std::string DiagnosticLog() const;

  com::ScopedCoInitialize com_{COINIT_APARTMENTTHREADED};
  pyravex::testkit::TempFolder logFolder_;
  pyravex::testkit::ScopedEnvironment logDirectory_{"VELANTIS_LOG_DIR", logFolder_.Path().string()};
  pyravex::testkit::TempFolder settingsFolder_;
  testing_support::HostSite site_;
  std::vector<notice::Notice> notices_;
  std::vector<host::core::ConfigurationChanged> configurationNotices_;

 private:
  host::core::ChangeFeed::Subscription subscription_;
};

}  // namespace pyratune::entry_testing
