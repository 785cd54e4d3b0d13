#pragma once

#include <string>
#include <string_view>

namespace peer {

// A TCP address as the command line names it: "HOST:PORT". Port 0 asks the system for a free port
// (only sensible for listening, and what tests use).
struct Endpoint {
  std::string Host;
  int Port = 0;

  std::string ToString() const { return Host + ':' + std::to_string(Port); }
};

// Parses "HOST:PORT" with a decimal port from 0 to 65535 and a non-empty host (a name, an IPv4
// address, or an IPv6 address in brackets, which are removed). Throws std::invalid_argument with
// a message that says what is wrong.
Endpoint ParseEndpoint(std::string_view text);

}  // namespace peer
