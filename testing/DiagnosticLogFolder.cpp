/*
 * Sets VELANTIS_LOG_DIR to a temporary folder while the object lives and unsets it afterwards.
 * Text reads the log named after the host executable's stem in that folder.
 */
#include "testing/DiagnosticLogFolder.h"

#include <stdlib.h>

#include "common/log/HostExecutable.h"
#include "testing/Files.h"

namespace pyravex::testkit {

DiagnosticLogFolder::DiagnosticLogFolder() {
  ::setenv("VELANTIS_LOG_DIR", folder_.Path().c_str(), 1);
}

DiagnosticLogFolder::~DiagnosticLogFolder() {
  ::unsetenv("VELANTIS_LOG_DIR");
}

std::string DiagnosticLogFolder::Text() const {
  return ReadFile(folder_.Path() / (logging::HostExecutableStem() + ".log"));
}

}  // namespace pyravex::testkit
