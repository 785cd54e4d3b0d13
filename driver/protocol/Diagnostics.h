#pragma once

#include <functional>
#include <string>

namespace pyravex {

// Receives the driver's diagnostic texts (parse failures of what the peer sent). The instance
// hands them to the diagnostic log; tests collect them. Called on the thread that parsed.
using DiagnosticSink = std::function<void(const std::string& text)>;

}  // namespace pyravex
