/*
 * Thin RAII wrappers over the SQLite C API. Connection owns the sqlite3 handle and a cache of
 * prepared statements keyed by their SQL. Statement owns one prepared statement. Transaction
 * begins on construction and rolls back in its destructor unless Commit ran. Every failing call
 * becomes a SqliteError carrying the primary result code and a message.
 */
#include "host/storage/Sqlite.h"

#include <sqlite3.h>

namespace host::storage {

namespace {

// The message comes from the connection when there is one, else from the code. code & 0xFF keeps
// the primary result code.
[[noreturn]] void Throw(sqlite3* connection, int code, std::string_view context) {
  std::string message(context);
  message += ": ";
  message += connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
  throw SqliteError(code & 0xFF, message);
}

void Check(sqlite3* connection, int code, std::string_view context) {
  if (code != SQLITE_OK)
    Throw(connection, code, context);
}

}  // namespace

Statement::Statement(sqlite3* connection, std::string_view sql) : connection_(connection) {
  // The length is passed, so `sql` need not end in a null byte. Only its first statement is
  // compiled.
  Check(connection_,
        sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement_,
                           nullptr),
        "cannot prepare a statement");
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  Check(connection_, sqlite3_bind_int64(statement_, index, value), "cannot bind a value");
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  Check(connection_, sqlite3_bind_double(statement_, index, value), "cannot bind a value");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  Check(connection_,
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT),
        "cannot bind a value");
  return *this;
}

Statement& Statement::BindNull(int index) {
  Check(connection_, sqlite3_bind_null(statement_, index), "cannot bind a value");
  return *this;
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW)
    return true;
  if (code == SQLITE_DONE)
    return false;
  // Throw never returns, so this path needs no return value.
  Throw(connection_, code, "statement failed");
}

void Statement::Reset() {
  // sqlite3_reset alone keeps the bindings. Clearing them sets every parameter to NULL, so a
  // reused statement carries no values from its last use.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool Statement::IsInteger(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double Statement::Real(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its size, the order SQLite needs for the byte count to match the
  // returned text. A NULL column gives an empty string.
  const auto* text = sqlite3_column_text(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

Connection::Connection(const std::filesystem::path& file, OpenMode mode) {
  // FULLMUTEX opens the connection in SQLite's serialized threading mode.
  int flags = SQLITE_OPEN_FULLMUTEX;
  flags |= mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::Create)
    flags |= SQLITE_OPEN_CREATE;
  const int code = sqlite3_open_v2(file.c_str(), &handle_, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite may return a handle even when opening fails, and it must be closed.
    const std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
    sqlite3_close(handle_);
    handle_ = nullptr;
    throw SqliteError(code & 0xFF, "cannot open " + file.string() + ": " + message);
  }
  // With extended codes off, calls return primary result codes only.
  sqlite3_extended_result_codes(handle_, 0);
}

Connection::~Connection() {
  // The cached statements are finalized before the handle they belong to is closed.
  prepared_.clear();
  sqlite3_close_v2(handle_);
}

void Connection::Execute(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  const int code = sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    // The message sqlite3_exec allocates must be released with sqlite3_free.
    const std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw SqliteError(code & 0xFF, message);
  }
}

Statement& Connection::Prepared(std::string_view sql) {
  // Each statement is prepared on first use and reused afterwards. The Reset on every fetch drops
  // any leftover state.
  auto found = prepared_.find(sql);
  if (found == prepared_.end())
    found = prepared_.emplace(std::string(sql), std::make_unique<Statement>(handle_, sql)).first;
  found->second->Reset();
  return *found->second;
}

std::int64_t Connection::LastInsertId() const {
  return sqlite3_last_insert_rowid(handle_);
}

int Connection::Changes() const {
  return sqlite3_changes(handle_);
}

Transaction::Transaction(Connection& connection, Kind kind) : connection_(connection) {
  // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN defers locking until the first
  // read.
  connection_.Prepared(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

Transaction::~Transaction() {
  if (!open_)
    return;
  try {
    // Errors are swallowed because a destructor must not throw.
    connection_.Prepared("ROLLBACK").Run();
  } catch (const SqliteError&) {
    // The transaction is gone already (SQLite rolls back by itself on some errors).
  }
}

void Transaction::Commit() {
  // When COMMIT throws, open_ stays set and the destructor rolls back.
  connection_.Prepared("COMMIT").Run();
  open_ = false;
}

}  // namespace host::storage
