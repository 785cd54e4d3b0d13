/*
 * Sets up and tears down what every configurator test shares. The log directory variable points at
 * the test's own folder, node events start from zero, and the host site's core is the
 * configurator's core until the test ends.
 */
#include "tests/configurator/support/ConfiguratorTest.h"

#include <cstdlib>

#include "common/log/LogFile.h"
#include "testing/Files.h"

namespace pyratune::testing_support {

ConfiguratorTest::ConfiguratorTest() {
  ::setenv("VELANTIS_LOG_DIR", logFolder_.Path().c_str(), 1);
  NodeEvents::Reset();
  SetConfiguratorCore(site_.CoreInterface());
}

ConfiguratorTest::~ConfiguratorTest() {
  SetConfiguratorCore(nullptr);
  ::unsetenv("VELANTIS_LOG_DIR");
}

void ConfiguratorTest::Reopen() {
  // The old core is detached from the configurator before the site shuts it down.
  SetConfiguratorCore(nullptr);
  site_.Reopen();
  SetConfiguratorCore(site_.CoreInterface());
}

std::string ConfiguratorTest::DiagnosticLog() const {
  return pyravex::testkit::ReadFile(logging::DefaultLogPath());
}

}  // namespace pyratune::testing_support
