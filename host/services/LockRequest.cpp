/*
 * Parses an XML lock request such as <devices id="268" lockType="Write"/> into a driver type,
 * names its resource ("devices/268") and builds the refusal text for it.
 */
#include "host/services/LockRequest.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

#include "host/base/HostError.h"

namespace host::services {

std::string LockRequest::Resource() const {
  return "devices/" + std::to_string(driverType);
}

std::string LockRequest::HeldMessage() const {
  return "Устройства драйвера " + std::to_string(driverType) + " уже заблокированы для записи";
}

LockRequest ParseLockRequest(std::string_view text) {
  // Each rejection becomes E_INVALIDARG, quoting the whole request and the reason.
  const auto invalid = [&](const std::string& why) {
    return HostError(E_INVALIDARG, "lock request \"" + std::string(text) + "\": " + why);
  };
  pugi::xml_document document;
  const auto parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    throw invalid(std::string("not XML (") + parsed.description() + ")");
  const pugi::xml_node element = document.document_element();
  // A document without an element yields a null node whose name is empty, so it is rejected here.
  if (std::strcmp(element.name(), "devices") != 0)
    throw invalid("the host locks \"devices\" only");
  // A missing attribute reads as an empty value, so it fails this comparison too.
  if (std::strcmp(element.attribute("lockType").value(), "Write") != 0)
    throw invalid("the host knows the lock type \"Write\" only");
  const std::string_view id = element.attribute("id").value();
  LockRequest request;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), request.driverType);
  // Rejects an empty id, text that is not a number, an out-of-range value, and trailing
  // characters: "268x" fails, while "268" and "-5" parse.
  if (id.empty() || error != std::errc() || end != id.data() + id.size())
    throw invalid("the id is not a number");
  return request;
}

}  // namespace host::services
