#pragma once

#include <string>

#include "testing/TempFolder.h"

namespace pyravex::testkit {

// Points this process's diagnostic log at a fresh folder (VELANTIS_LOG_DIR) while the object
// lives, so that a test reads what the driver logged and leaves nothing beside the program. Make
// it before anything that logs runs, and let it go after: the variable is read on every entry.
class DiagnosticLogFolder {
 public:
  DiagnosticLogFolder();
  ~DiagnosticLogFolder();
  DiagnosticLogFolder(const DiagnosticLogFolder&) = delete;
  DiagnosticLogFolder& operator=(const DiagnosticLogFolder&) = delete;

  // The log as written so far.
  std::string Text() const;

 private:
  TempFolder folder_;
};

}  // namespace pyravex::testkit
