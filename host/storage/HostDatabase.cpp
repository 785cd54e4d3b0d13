/*
 * Creates, opens and copies the SQLite file behind HostDatabase. Create makes the file
 * exclusively, then opens it as existing, turns on WAL, applies the connection settings and builds
 * the schema; on any failure it deletes the file and its -wal and -shm companions. Open and
 * OpenToRead share OpenExisting, which checks the path and turns SQLite errors into readable
 * texts. SyncScope raises durability for one guarded call.
 */
#include "host/storage/HostDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "host/storage/Schema.h"

namespace host::storage {

namespace {

// These settings belong to the connection, not the file, so every writable open repeats them. They
// are a ten-second wait on other processes' locks, enforced foreign keys, and synchronous NORMAL
// as the everyday level that SyncScope raises and restores.
void ConfigureConnection(Connection& connection) {
  connection.Execute("PRAGMA busy_timeout = 10000");
  connection.Execute("PRAGMA foreign_keys = ON");
  connection.Execute("PRAGMA synchronous = NORMAL");
}

}  // namespace

HostDatabase::HostDatabase(std::filesystem::path file, Connection::OpenMode mode)
    : file_(std::move(file)), connection_(file_, mode) {}

std::unique_ptr<HostDatabase> HostDatabase::Create(const std::filesystem::path& file) {
  // O_EXCL: never overwrite a database, even one that appears between a check and the open.
  // For its owner only, as the control socket is; SQLite gives the -wal and -shm files the mode
  // of the database file.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    if (errno == EEXIST)
      throw std::runtime_error(file.string() + " already exists; it is not overwritten");
    throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
  }
  ::close(descriptor);
  try {
    // The file exists but is empty, so it is opened as existing and SQLite treats it as a new
    // database.
    std::unique_ptr<HostDatabase> database(new HostDatabase(file, Connection::OpenMode::Existing));
    // WAL mode is kept in the file itself, so setting it here carries over to later connections,
    // including read-only ones.
    database->connection_.Execute("PRAGMA journal_mode = WAL");
    ConfigureConnection(database->connection_);
    CreateSchema(database->connection_);
    return database;
  } catch (...) {
    // Errors from the removals are ignored so that the original exception is the one rethrown.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(file.string() + "-wal", ignored);
    std::filesystem::remove(file.string() + "-shm", ignored);
    throw;
  }
}

template <class Prepare>
std::unique_ptr<HostDatabase> HostDatabase::OpenExisting(const std::filesystem::path& file,
                                                         Connection::OpenMode mode,
                                                         Prepare prepare) {
  std::error_code error;
  if (!std::filesystem::exists(file, error))
    throw std::runtime_error("database file " + file.string() + " does not exist");
  if (!std::filesystem::is_regular_file(file, error))
    throw std::runtime_error(file.string() + " is not a file");
  try {
    std::unique_ptr<HostDatabase> database(new HostDatabase(file, mode));
    prepare(database->connection_);
    return database;
  } catch (const SqliteError& error) {
    // The checks run in order: not a database or corrupt first, then a lock still held after the
    // busy time-out, then anything else.
    if (error.Code() == SQLITE_NOTADB || error.Code() == SQLITE_CORRUPT) {
      throw std::runtime_error(file.string() + " is not a Velantis host database (" + error.what() +
                               ")");
    }
    if (error.Code() == SQLITE_BUSY) {
      throw std::runtime_error("cannot read " + file.string() +
                               ": another program keeps it locked (" + error.what() + ")");
    }
    throw std::runtime_error("cannot read " + file.string() + ": " + error.what());
  }
}

std::unique_ptr<HostDatabase> HostDatabase::Open(const std::filesystem::path& file) {
  return OpenExisting(file, Connection::OpenMode::Existing, [&](Connection& connection) {
    ConfigureConnection(connection);
    CheckSchema(connection, file);
    connection.Execute("PRAGMA journal_mode = WAL");
  });
}

std::unique_ptr<HostDatabase> HostDatabase::OpenToRead(const std::filesystem::path& file) {
  return OpenExisting(file, Connection::OpenMode::ReadOnly, [&](Connection& connection) {
    // A read-only connection gets the shorter wait and none of the writer settings; it leaves the
    // journal mode as the file has it.
    connection.Execute("PRAGMA busy_timeout = " + std::to_string(kReaderPatienceMs));
    CheckSchema(connection, file);
  });
}

void HostDatabase::CopyTo(const std::filesystem::path& copy) {
  Use([&](Connection& connection) {
    connection.Prepare("VACUUM INTO ?").BindAll(copy.string()).Run();
  });
}

HostDatabase::SyncScope::SyncScope(Connection& connection) : connection_(connection) {
  connection_.Prepared("PRAGMA synchronous = FULL").Run();
}

HostDatabase::SyncScope::~SyncScope() {
  try {
    connection_.Prepared("PRAGMA synchronous = NORMAL").Run();
  } catch (const SqliteError&) {
    // Staying at FULL is slower but safe.
  }
}

}  // namespace host::storage
