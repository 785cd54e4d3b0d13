#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/com/Runtime.h"
#include "configurator/framework/ConfiguratorCore.h"
#include "testing/TempFolder.h"
#include "tests/configurator/support/HostSite.h"
#include "tests/configurator/support/TestNodes.h"

namespace pyratune::testing_support {

// The frame of the configurator's tests: COM on this (UI) thread, the diagnostic log in a
// folder of the test's own, a host site, and the site's core as the configurator's core.
class ConfiguratorTest : public ::testing::Test {
 protected:
  ConfiguratorTest();
  ~ConfiguratorTest() override;

  // Shuts the core down and opens a new one on the same file, which becomes the configurator's.
  void Reopen();

  // What the diagnostic log holds so far.
  std::string DiagnosticLog() const;

  com::ScopedCoInitialize com_{COINIT_APARTMENTTHREADED};
  pyravex::testkit::TempFolder logFolder_;
  HostSite site_;
};

}  // namespace pyratune::testing_support
