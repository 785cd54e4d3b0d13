/*
 * Turns a "DeviceRegistry" reply into state definitions. The reply is loaded and its copy saved,
 * then every "state" child of each "drv" element becomes a TDevStateItem tagged with that drv's
 * id. Any exception stops the walk and goes to the sink, and the vector keeps whatever was read
 * before it.
 */
#include "driver/protocol/DeviceRegistryReply.h"

#include <exception>
#include <string>

#include "common/text/Decimal.h"
#include "driver/protocol/StateVocabulary.h"

namespace pyravex {
namespace {

constexpr const char* kParseFailure = "Ошибка парсинга мета-данных. Код ошибки ";

void ReadDefinitions(const pugi::xml_node& root, std::vector<TDevStateItem>& definitions) {
  for (const pugi::xml_node& drv : root.children("drv")) {
    const std::string typeGuid = drv.attribute("id").value();
    for (const pugi::xml_node& state : drv.children("state")) {
      const pugi::xml_attribute id = state.attribute("id");
      const pugi::xml_attribute code = state.attribute("code");
      const pugi::xml_attribute stateClass = state.attribute("class");
      if (!id || !code || !stateClass)
        continue;
      // A missing number becomes -1, so a non-numeric id is skipped by the same test as a negative
      // one.
      const std::int32_t stateId = text::ParseDecimal(id.value()).value_or(-1);
      if (stateId < 0)
        continue;
      const pugi::xml_attribute affectChildren = state.attribute("affectChildren");
      // Only the exact text "1" sets the flag; "true" or "01" leave it false.
      definitions.emplace_back(typeGuid, code.value(), stateId,
                               StateClassToHostState(stateClass.value()),
                               affectChildren && std::string_view(affectChildren.value()) == "1");
    }
  }
}

}  // namespace

std::vector<TDevStateItem> ParseDeviceRegistry(std::string_view reply, const ReplyCopy& copy,
                                               const DiagnosticSink& diagnostics) {
  std::vector<TDevStateItem> definitions;
  try {
    pugi::xml_document document;
    LoadReplyDocument(document, reply);
    // The copy is written before the root is checked, so a reply with another root is still saved.
    SaveReplyCopy(document, copy);
    if (const pugi::xml_node root = document.child("DeviceRegistry"))
      ReadDefinitions(root, definitions);
  } catch (const std::exception& error) {
    diagnostics(kParseFailure + std::string(error.what()));
  }
  return definitions;
}

}  // namespace pyravex
