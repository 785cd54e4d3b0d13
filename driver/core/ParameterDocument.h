#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace pyravex {

// A node's parameter document: the XML text of its string parameter "parameters", root "params"
// with one child per parameter holding "name" and "value" elements. The text comes from the host
// as UTF-8; a declared windows-1251 encoding is only a label by then.
class ParameterDocument {
 public:
  // An empty text is a node without parameters: every value is empty. Any other text that is not
  // well-formed XML throws XmlFormatError.
  explicit ParameterDocument(std::string_view text);

  // The value of the first parameter named `name`, braces removed; empty when no parameter has
  // that name or the first one has no "value" text.
  std::string Value(std::string_view name) const;

 private:
  pugi::xml_document document_;
};

}  // namespace pyravex
