#pragma once

#include <filesystem>

#include "host/storage/Sqlite.h"

// The layout of a host database file and the check that a file is one.
namespace host::storage {

// The version of the layout this program writes and reads; kept in meta under "schema_version".
inline constexpr int kSchemaVersion = 1;

// Creates every table of an empty database.
void CreateSchema(Connection& connection);

// Throws std::runtime_error with a clear text when the file is another SQLite database or has a
// layout this program does not know; SqliteError when it cannot be read (not SQLite at all).
void CheckSchema(Connection& connection, const std::filesystem::path& file);

}  // namespace host::storage
