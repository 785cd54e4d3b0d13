#pragma once

#include <filesystem>
#include <string>

namespace pyravex::testkit {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// Replaces the file with `bytes`; throws when it cannot be written.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pyravex::testkit
