#pragma once

#include <string>

namespace host::configurator {

// One line an import reported: a line of its result (IPyratuneImportReport.Line, for standard
// output) or a line for the user's attention (Message, for standard error).
struct ReportLine {
  bool message = false;
  std::string text;

  friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

}  // namespace host::configurator
