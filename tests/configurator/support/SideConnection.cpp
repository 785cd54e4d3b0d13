/*
 * Opens a second read-write SQLite connection to an existing database file and runs SQL on it.
 * Every failure to open or execute becomes a runtime_error carrying SQLite's message.
 */
#include "tests/configurator/support/SideConnection.h"

#include <sqlite3.h>

#include <stdexcept>

namespace pyratune::testing_support {

SideConnection::SideConnection(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails, so the message is read from it
    // before it is closed.
    const std::string why = sqlite3_errmsg(connection_);
    sqlite3_close(connection_);
    throw std::runtime_error("cannot open " + file.string() + ": " + why);
  }
}

SideConnection::~SideConnection() {
  sqlite3_close(connection_);
}

void SideConnection::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite may leave error null, so a fixed text stands in for its message.
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + why);
  }
}

}  // namespace pyratune::testing_support
