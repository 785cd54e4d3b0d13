#pragma once

#include <gtest/gtest.h>

#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

// Points the registration store at a fresh file of the test's own for the test's duration.
class TempRegistry : public testing::Test {
 protected:
  pyravex::testkit::TempFolder folder_;
  pyravex::testkit::ScopedEnvironment registry_{"VELANTIS_REGISTRY",
                                                (folder_ / "registry.ini").string()};
};
