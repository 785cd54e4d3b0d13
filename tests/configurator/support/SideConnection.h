#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace pyratune::testing_support {

// A second SQLite connection to the host's database file, as another process would open it: to
// hold the file's write lock, or to change the schema under the host. Throws on failure.
class SideConnection {
 public:
  explicit SideConnection(const std::filesystem::path& file);
  ~SideConnection();
  SideConnection(const SideConnection&) = delete;
  SideConnection& operator=(const SideConnection&) = delete;

  void Execute(const std::string& sql);

 private:
  sqlite3* connection_ = nullptr;
};

}  // namespace pyratune::testing_support
