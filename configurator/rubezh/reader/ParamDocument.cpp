#include "configurator/rubezh/reader/ParamDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "common/text/Decimal.h"
#include "common/xml/CharacterData.h"
#include "common/xml/Load.h"

namespace rubezh {

namespace {

// Each entry starts with the lengths of its name and value (32 bits each, native order) and its
// visibility (one byte), written and read byte-wise so that no padding enters the buffer.
constexpr std::size_t kHeaderSize = 2 * sizeof(std::uint32_t) + 1;

std::uint32_t CheckedLength(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("parameter text too long");
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

void ParamDocument::Add(std::string_view name, std::string_view value, bool visible) {
  // Room for a typical device's parameters at once, instead of growing step by step.
  constexpr std::size_t kTypicalSize = 512;
  const std::uint32_t lengths[2] = {CheckedLength(name), CheckedLength(value)};
  const std::size_t entrySize = kHeaderSize + name.size() + value.size();
  if (data_.empty())
    data_.reserve(std::max(kTypicalSize, entrySize));
  // One resize and plain copies: the reader adds several entries to each of tens of thousands of
  // documents.
  const std::size_t at = data_.size();
  data_.resize(at + entrySize);
  char* entry = data_.data() + at;
  std::memcpy(entry, lengths, sizeof lengths);
  entry[sizeof lengths] = visible ? 1 : 0;
  name.copy(entry + kHeaderSize, name.size());
  value.copy(entry + kHeaderSize + name.size(), value.size());
  ++count_;
}

void ParamDocument::Clear() {
  data_.clear();
  count_ = 0;
}

ParamView ParamDocument::Decode(std::size_t& offset) const {
  std::uint32_t lengths[2];
  std::memcpy(lengths, data_.data() + offset, sizeof lengths);
  const bool visible = data_[offset + sizeof lengths] != 0;
  const std::string_view data(data_);
  const std::size_t name = offset + kHeaderSize;
  const std::size_t value = name + lengths[0];
  offset = value + lengths[1];
  return {data.substr(name, lengths[0]), data.substr(value, lengths[1]), visible};
}

std::vector<ParamView> ParamDocument::Params() const {
  std::vector<ParamView> params;
  params.reserve(count_);
  for (std::size_t offset = 0; offset < data_.size();)
    params.push_back(Decode(offset));
  return params;
}

ParamView ParamDocument::At(std::size_t index) const {
  if (index >= count_)
    throw std::out_of_range("parameter index out of range");
  std::size_t offset = 0;
  for (std::size_t i = 0; i < index; ++i)
    Decode(offset);
  return Decode(offset);
}

std::optional<ParamView> ParamDocument::Find(std::string_view name) const {
  for (std::size_t offset = 0; offset < data_.size();) {
    const ParamView param = Decode(offset);
    if (param.Name == name)
      return param;
  }
  return std::nullopt;
}

std::string ParamDocument::ToXmlText() const {
  // Written directly rather than through a DOM: the import writes one per record, and building
  // and printing a DOM cost more than the rest of writing a node.
  constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  constexpr std::string_view kMarkupPerParam =
      "<param><name></name><value></value><visible>False</visible></param>";
  std::string text;
  text.reserve(kDeclaration.size() + data_.size() + count_ * kMarkupPerParam.size() + 32);
  text += kDeclaration;
  if (count_ == 0)
    return text;
  text += "<params>";
  for (std::size_t offset = 0; offset < data_.size();) {
    const ParamView param = Decode(offset);
    text += "<param><name>";
    xml::AppendCharacterData(text, param.Name);
    text += "</name><value>";
    xml::AppendCharacterData(text, param.Value);
    text += param.Visible ? "</value><visible>True</visible></param>"
                          : "</value><visible>False</visible></param>";
  }
  text += "</params>";
  return text;
}

bool ParamDocument::LoadXmlText(std::string_view text) {
  Clear();
  pugi::xml_document document;
  if (!xml::LoadText(document, text))
    return false;
  for (pugi::xml_node param : document.child("params").children("param")) {
    Add(param.child("name").text().get(), param.child("value").text().get(),
        param.child("visible").text().get() == std::string_view("True"));
  }
  return true;
}

void AddParam(ParamDocument& document, std::string_view name, std::string_view value,
              bool visible) {
  document.Add(name, value, visible);
}

std::string GetParamValue(const ParamDocument& document, std::string_view name) {
  const auto param = document.Find(name);
  return param ? std::string(param->Value) : std::string();
}

std::int32_t GetParamInt(const ParamDocument& document, std::string_view name) {
  return text::ParseDecimal(GetParamValue(document, name)).value_or(0);
}

}  // namespace rubezh
