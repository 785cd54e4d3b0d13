#pragma once

#include <filesystem>

namespace pyratune {

// What the settings page asks of the Rubezh configuration window: importing a FireSec
// configuration file and clearing the imported configuration. The window implements it next to
// PageWindow; the page finds it there and reloads its fields afterwards, so the window keeps the
// calling page and its settings node alive through either call. Both report their own failures
// and cancellations to the user. UI thread only.
class RubezhConfigCommands {
 public:
  // Imports the FireSec configuration file at `file` into the driver's tree.
  virtual void ImportConfig(const std::filesystem::path& file) = 0;
  // Removes the imported configuration from the driver's tree.
  virtual void ClearConfig() = 0;

 protected:
  ~RubezhConfigCommands() = default;
};

}  // namespace pyratune
