#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/com/Types.h"
#include "common/host/DriverInterfaces.h"
#include "host/storage/HostDatabase.h"

namespace host::run {

struct AppliedUpdate {
  std::string version;
  std::size_t scriptBytes = 0;  // 0: the driver has no script for this version
};

// The update version of a driver last applied to the database (its meta table keeps one per
// driver number); empty when none ever was.
std::string InstalledUpdateVersion(storage::HostDatabase& database, LONG driverNumber);

// Brings the host database up to date for one driver: asks the driver for the update versions
// after the installed one (all of them on a database that never had one), and for each, in order,
// runs its SQL script on the host database and records the version as installed, both in one
// transaction. A version without a script is recorded all the same. Scripts are trusted as the
// driver's own files are. Throws std::runtime_error naming the version when a script fails or the
// driver cannot answer; the versions before it stay applied.
std::vector<AppliedUpdate> ApplyDriverUpdates(storage::HostDatabase& database, IBDriverInfo& info,
                                              LONG driverNumber);

}  // namespace host::run
