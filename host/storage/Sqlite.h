#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of SQLite connections and statements: every failure becomes an SqliteError with
// SQLite's own message. None of these classes locks; HostDatabase serialises their use.
namespace host::storage {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  // SQLite's primary result code (SQLITE_NOTADB, SQLITE_BUSY...).
  int Code() const { return code_; }

 private:
  int code_;
};

class Statement {
 public:
  Statement(sqlite3* connection, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters count from 1, as in SQLite.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);
  template <class... Values>
  Statement& BindAll(const Values&... values) {
    int index = 0;
    (Bind(++index, values), ...);
    return *this;
  }

  // Runs to the next row; false when the statement is done.
  bool Step();
  // Runs a statement that returns no rows.
  void Run() {
    while (Step()) {
    }
  }
  void Reset();

  bool IsNull(int column) const;
  bool IsInteger(int column) const;
  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* connection_;
  sqlite3_stmt* statement_ = nullptr;
};

class Connection {
 public:
  enum class OpenMode { Create, Existing, ReadOnly };

  // Opens (or with Create, creates) the file read-write, or with ReadOnly for reading only.
  Connection(const std::filesystem::path& file, OpenMode mode);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs one or more statements that return no rows.
  void Execute(std::string_view sql);
  Statement Prepare(std::string_view sql) { return Statement(handle_, sql); }
  // The statement for `sql` prepared once for the life of the connection, reset and without
  // bindings: for the statements run again and again. One use at a time: a caller finishes with
  // it before the same text is asked for again.
  Statement& Prepared(std::string_view sql);
  std::int64_t LastInsertId() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const;

 private:
  sqlite3* handle_ = nullptr;
  // Finalised by the destructor before it closes the connection.
  std::map<std::string, std::unique_ptr<Statement>, std::less<>> prepared_;
};

// One transaction; rolled back unless committed. A write transaction takes the write lock at
// once (BEGIN IMMEDIATE), so that two processes writing one file wait for each other (busy
// time-out) instead of failing half-way; a read transaction only pins one consistent view.
class Transaction {
 public:
  enum class Kind { Write, Read };

  explicit Transaction(Connection& connection, Kind kind = Kind::Write);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void Commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace host::storage
