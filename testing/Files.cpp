/*
 * Reads and writes whole files in binary mode, so bytes pass through without newline translation.
 */
#include "testing/Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pyravex::testkit {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  // Streaming rdbuf copies the entire file; when the file did not open, nothing is copied and the
  // result is empty.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed flush covers both a file that did not open and a write that failed.
  if (!out.flush())
    throw std::runtime_error("cannot write " + file.string());
}

}  // namespace pyravex::testkit
