#include "configurator/rubezh/reader/ParamDocument.h"

#include "common/xml/Declaration.h"
#include "configurator/rubezh/reader/DecimalText.h"

namespace rubezh {

namespace {

void AppendTextElement(pugi::xml_node parent, const char* tag, std::string_view text) {
  parent.append_child(tag).append_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

}  // namespace

std::shared_ptr<pugi::xml_document> NewParamDocument() {
  auto document = std::make_shared<pugi::xml_document>();
  xml::SetDeclaration(*document, "1.0", "windows-1251");
  return document;
}

void AddParam(pugi::xml_document& document, std::string_view name, std::string_view value,
              bool visible) {
  pugi::xml_node root = document.child("params");
  if (!root)
    root = document.append_child("params");
  pugi::xml_node param = root.append_child("param");
  AppendTextElement(param, "name", name);
  AppendTextElement(param, "value", value);
  AppendTextElement(param, "visible", visible ? "True" : "False");
}

std::string GetParamValue(const pugi::xml_document& document, std::string_view name) {
  for (pugi::xml_node param : document.child("params").children("param")) {
    if (param.child("name").text().get() == name)
      return param.child("value").text().get();
  }
  return {};
}

std::int32_t GetParamInt(const pugi::xml_document& document, std::string_view name) {
  return ParseDecimal(GetParamValue(document, name)).value_or(0);
}

}  // namespace rubezh
