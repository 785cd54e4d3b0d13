/*
 * Splits an address at its last colon, strips IPv6 brackets from the host, and accepts only a
 * whole decimal port.
 */
#include "peer/Endpoint.h"

#include <charconv>
#include <stdexcept>

namespace peer {

Endpoint ParseEndpoint(std::string_view text) {
  // Searching from the end splits "[::1]:8080" into the host "[::1]" and the port "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos)
    throw std::invalid_argument("\"" + std::string(text) + "\" is not HOST:PORT");
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty())
    throw std::invalid_argument("\"" + std::string(text) + "\" has no host");

  int port = -1;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // Rejects a port text of "", "80x" (unparsed tail), "-1" or "70000".
  if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() ||
      port < 0 || port > 65535) {
    throw std::invalid_argument("\"" + std::string(text) + "\" has no port from 0 to 65535");
  }
  return {std::string(host), port};
}

}  // namespace peer
