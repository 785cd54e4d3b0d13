#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parameter document of a device or zone: an ordered list of named values, each with a
// caption-ready name, a display value and a visibility flag. On the platform it is the node's
// string parameter "parameters", an XML text with the root "params" and one "param" per parameter
// whose child elements are "name", "value" and "visible" ("True"/"False"), declared as version
// "1.0" in windows-1251. The driver and the device page look entries up by name.
//
// Held as a plain list rather than a DOM: a site has tens of thousands of these, and a DOM per
// record costs a memory page each. The XML form is produced and read at the platform boundary.
// A document is shared between the record it was read into and the node it was imported to
// (std::shared_ptr); it is not synchronised, so one thread uses it at a time.
namespace rubezh {

// Fixed parameter names, looked up by the driver and the configurator's pages.
inline constexpr std::string_view kParamShortAddress = "Короткая адресация";
inline constexpr std::string_view kParamName = "Название";
inline constexpr std::string_view kParamGuid = "GUID";
inline constexpr std::string_view kParamDeviceType = "Тип устройства";
inline constexpr std::string_view kParamTypeName = "Название типа устройства";
inline constexpr std::string_view kParamTypeGuid = "GUID типа прибора";
inline constexpr std::string_view kParamZoneIndex = "Индекс";
inline constexpr std::string_view kParamDescription = "Описание";
inline constexpr std::string_view kParamIndicatorMode = "Индикатор состояния";

// One parameter as the document holds it. The views stay valid until the document changes.
struct ParamView {
  std::string_view Name;
  std::string_view Value;  // empty also when the element held no text
  bool Visible = false;
};

class ParamDocument {
 public:
  // Appends one parameter. Names may repeat: nothing is ever replaced.
  void Add(std::string_view name, std::string_view value, bool visible);

  // Removes every parameter; the buffer keeps its capacity for the next ones.
  void Clear();

  std::size_t Count() const { return count_; }

  // All parameters in order. The views stay valid until the document changes.
  std::vector<ParamView> Params() const;

  // The parameter at `index` (below Count()); walks the document from its start.
  ParamView At(std::size_t index) const;

  // The first parameter with exactly this name.
  std::optional<ParamView> Find(std::string_view name) const;

  // The platform's "parameters" text: the declaration, then the "params" element (absent while the
  // document is empty), without any whitespace between elements. UTF-8, like all text inside the
  // program; it becomes windows-1251 only where it is written to a file.
  std::string ToXmlText() const;

  // Replaces the content with the "param" elements of a text stored on the platform, in order.
  // An empty or unreadable text leaves the document empty and returns false.
  bool LoadXmlText(std::string_view text);

  // The same parameters in the same order.
  friend bool operator==(const ParamDocument&, const ParamDocument&) = default;

 private:
  // The parameter stored at `offset` of data_, and the offset of the next one.
  ParamView Decode(std::size_t& offset) const;

  // Every parameter as a small header (name length, value length, visibility) followed by its
  // name and value, back to back in one buffer: a document costs one allocation, not several per
  // parameter, which counts with tens of thousands of records.
  std::string data_;
  std::size_t count_ = 0;
};

// Appends one parameter (the document's Add).
void AddParam(ParamDocument& document, std::string_view name, std::string_view value, bool visible);

// The value of the first parameter with exactly this name; empty when there is none or its value
// is empty.
std::string GetParamValue(const ParamDocument& document, std::string_view name);

// GetParamValue read as a decimal integer; 0 when it is not one.
std::int32_t GetParamInt(const ParamDocument& document, std::string_view name);

}  // namespace rubezh
