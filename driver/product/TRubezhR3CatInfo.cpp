#include "driver/product/TRubezhR3CatInfo.h"

#include <string>

#include "common/version/ProjectVersion.h"
#include "driver/product/DriverIdentity.h"

namespace pyravex {

// The version list keeps the base's single "0": it was built before the version was set.
TRubezhR3CatInfo::TRubezhR3CatInfo() {
  DriverName = "Rubezh";
  DriverClassId = CLSID_PyravexClass;
  DriverNumber = kDriverType;
  Version = std::string(project::kVersion);
}

}  // namespace pyravex
