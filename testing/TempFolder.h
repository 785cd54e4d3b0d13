#pragma once

#include <filesystem>
#include <string>

namespace pyravex::testkit {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Inside a running GoogleTest test its name carries the test's name, so that a folder
// left by a crash says whose it was.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace pyravex::testkit
