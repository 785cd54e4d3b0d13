#pragma once

#include <filesystem>

#include "host/storage/Sqlite.h"

// The layout of a host database file and the check that a file is one.
namespace host::storage {

// The version of the layout this program writes and reads; kept in meta under "schema_version".
inline constexpr int kSchemaVersion = 1;

// Creates every table of an empty database.
void CreateSchema(Connection& connection);

// Throws std::runtime_error with a clear text when the file is not a host database of a layout
// this program knows: another SQLite database, a file that is not SQLite at all, a newer layout.
void CheckSchema(Connection& connection, const std::filesystem::path& file);

}  // namespace host::storage
