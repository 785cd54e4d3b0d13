#pragma once

#include <filesystem>
#include <string>

#include "common/com/Types.h"

namespace host::storage {

// The driver type of the one driver node a new database starts with (the Rubezh driver).
inline constexpr LONG kDefaultDriverType = 268;

struct NewDatabase {
  std::string rootName = "Velantis";
  std::string driverName = "Драйвер 268";
  LONG driverType = kDefaultDriverType;
};

// Creates a database holding the root (id 0) and one driver node below it, and nothing else.
// Throws std::runtime_error when the file exists (it is never overwritten) or cannot be written.
void CreateNewDatabase(const std::filesystem::path& file, const NewDatabase& contents);

}  // namespace host::storage
