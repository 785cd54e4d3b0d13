#include "configurator/rubezh/reader/RubezhReadConfig.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "common/host/NodeKinds.h"
#include "common/text/Decimal.h"
#include "common/text/GuidText.h"
#include "common/xml/Load.h"
#include "common/xml/Save.h"
#include "common/xml/TextContent.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "configurator/rubezh/reader/ParamVocabulary.h"

namespace rubezh {

namespace {

// Equipment trees are a handful of levels deep (computer, channel, panel, loop, device). A file
// nested far deeper is not a configuration, and refusing it keeps every recursive walk over the
// records (here, in sorting and in the import) within the stack.
constexpr int kMaxDeviceDepth = 64;
// Zones are not nested; their parameters are collected beside those of the devices.
constexpr int kZoneLevel = 0;

// An indicator property whose value is this holds no embedded document.
constexpr std::string_view kNullValue = "<NULL>";

class ConfigFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One equipment type declared by a "drv" element; devices refer to it by its index.
struct TRubezhDevType {
  std::uint8_t Index;  // the file's index, kept in one byte as the vendor's format defines it
  std::string Id;      // without braces, as the type catalogue lists it
  std::string Name;
  std::int32_t Kind;  // the catalogue's kind for Id, looked up once per declaration
  bool Skipped;       // devices of this type are not imported
};

// Compares a name as pugixml holds it, zero-terminated, with a literal, in line: a mismatch ends
// at its first differing character, and a shorter name ends the loop at its terminator. The reader
// compares names hundreds of thousands of times per site.
template <std::size_t N>
bool IsName(const char* name, const char (&expected)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (name[i] != expected[i])
      return false;
  return true;
}

// The value of the attribute, zero-terminated as pugixml holds it, so that a number is read
// without measuring the text first.
const char* RequiredAttribute(const pugi::xml_node& node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) {
    throw ConfigFileError(std::string("\"") + node.name() + "\" without \"" + name + "\"");
  }
  return attribute.value();
}

std::int32_t ToInteger(const char* text, const char* what) {
  const auto value = text::ParseDecimal(text);
  if (!value)
    throw ConfigFileError(std::string("\"") + what + "\" is not a number");
  return *value;
}

// Finds the attributes an element's reader uses in one pass over its attributes, rather than one
// pass per name (a site has tens of thousands of devices and properties). `slotFor` gives where
// the attribute of a name goes, or null for a name not used. The first of repeated names counts.
// Walked by handle rather than by pugixml's iterators, which take more calls into the library per
// step.
template <class SlotFor>
void CollectAttributes(const pugi::xml_node& node, SlotFor slotFor) {
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
       attribute = attribute.next_attribute())
    if (pugi::xml_attribute* slot = slotFor(attribute.name()); slot && !*slot)
      *slot = attribute;
}

// Calls `read` for each child of the node in document order, walked by handle like the
// attributes.
template <class Read>
void ForEachChild(const pugi::xml_node& node, Read read) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    read(child);
}

// The attributes of a "dev" element that the reader uses.
struct DeviceAttributes {
  explicit DeviceAttributes(const pugi::xml_node& node) {
    CollectAttributes(node, [this](const char* name) {
      return IsName(name, "drv")        ? &Drv
             : IsName(name, "addr")     ? &Addr
             : IsName(name, "name")     ? &Name
             : IsName(name, "guid")     ? &Guid
             : IsName(name, "alias")    ? &Alias
             : IsName(name, "fullName") ? &FullName
                                        : nullptr;
    });
  }

  pugi::xml_attribute Drv, Addr, Name, Guid, Alias, FullName;
};

// The attributes of a "prop" element.
struct PropertyAttributes {
  explicit PropertyAttributes(const pugi::xml_node& node) {
    CollectAttributes(node, [this](const char* name) {
      return IsName(name, "name") ? &Name : IsName(name, "value") ? &Value : nullptr;
    });
  }

  pugi::xml_attribute Name, Value;
};

template <std::size_t N>
bool IsNamed(const pugi::xml_node& node, const char (&name)[N]) {
  return IsName(node.name(), name);
}

// Appends the decimal digits of `number` without a temporary string.
void AppendNumber(std::string& text, std::int32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

bool Fail(std::string* error, std::string_view reason) {
  if (error)
    *error = reason;
  return false;
}

// Walks the children of "config" once, in document order, and builds the records. Types and zones
// are known only from their place in the file onwards, exactly as the vendor's reader sees them.
class ConfigFileReader {
 public:
  ConfigFileReader(RubezhConfigList& devices, RubezhConfigList& zones)
      : devices_(devices), zones_(zones), documents_(kMaxDeviceDepth + 1) {
    for (const auto& zone : zones_)
      IndexZone(*zone);
  }

  void Read(const pugi::xml_node& config) {
    ForEachChild(config, [this](const pugi::xml_node& child) {
      const char* name = child.name();
      if (IsName(name, "drv")) {
        ReadType(child);
      } else if (IsName(name, "zone")) {
        ReadZone(child);
      } else if (IsName(name, "dev")) {
        ReadTopLevelDevice(child);
      }
    });
    SortByAddress(zones_);
    SortByAddress(devices_);
  }

 private:
  void ReadType(const pugi::xml_node& node) {
    const std::int32_t index = ToInteger(RequiredAttribute(node, "idx"), "idx");
    std::string_view name = RequiredAttribute(node, "name");
    std::string_view id = RequiredAttribute(node, "id");
    std::string typeId = text::StripGuidBraces(id);
    const std::int32_t kind = KindOfDevType(typeId);
    const bool skipped =
        std::find(kSkippedTypeIds.begin(), kSkippedTypeIds.end(), typeId) != kSkippedTypeIds.end();
    types_.push_back(
        {static_cast<std::uint8_t>(index), std::move(typeId), std::string(name), kind, skipped});
  }

  // The first declared type with this index; null when none matches.
  const TRubezhDevType* FirstTypeOf(std::int32_t index) const {
    for (const TRubezhDevType& type : types_)
      if (type.Index == index)
        return &type;
    return nullptr;
  }

  void ReadZone(const pugi::xml_node& node) {
    const pugi::xml_attribute number = node.attribute("no");
    if (!number)
      return;
    const std::int32_t address = ToInteger(number.value(), "no");
    if (address <= 0)
      return;

    auto zone = std::make_unique<TRubezhConfig>();
    zone->Address = address;
    zone->Kind = host::node_kind::kZone;
    ParamDocument& params = StartDocument(kZoneLevel);
    params.Add(kParamZoneIndex, RequiredAttribute(node, "idx"), false);
    if (const auto name = node.attribute("name"))
      params.Add(kParamName, name.value(), false);
    if (const auto desc = node.attribute("desc"))
      params.Add(kParamDescription, desc.value(), true);
    for (pugi::xml_node param : node.children("param")) {
      const TranslatedParam translated =
          TranslateZoneParam(RequiredAttribute(param, "name"), RequiredAttribute(param, "value"));
      AddIfComplete(params, translated.Name, translated.Value, translated.Visible);
    }
    *zone->Params = params;
    zones_.push_back(std::move(zone));
    IndexZone(*zones_.back());
  }

  void ReadTopLevelDevice(const pugi::xml_node& node) {
    const auto drv = node.attribute("drv");
    if (const TRubezhDevType* type = drv ? FirstTypeOf(ToInteger(drv.value(), "drv")) : nullptr;
        type && type->Id == kContainerTypeId) {
      // A container: its own attributes and properties are not imported, its devices are.
      for (pugi::xml_node child : node.children("dev"))
        AppendTopLevel(child);
      return;
    }
    AppendTopLevel(node);
  }

  // Reads one top-level device under the next number; a skipped device uses its number up too.
  void AppendTopLevel(const pugi::xml_node& node) {
    pendingLinks_.clear();
    path_.clear();
    AppendNumber(path_, topCount_++);
    auto record = ReadDevice(node, 1);
    if (!record)
      return;
    devices_.push_back(std::move(record));
    // Zones learn of the device only now that the caller's list owns it, so that a failure
    // further down the same device can never leave a zone pointing at a freed record.
    for (const auto& [zone, device] : pendingLinks_)
      zone->ZoneDevices.push_back(device);
    pendingLinks_.clear();
  }

  // Reads a "dev" element whose short address is path_; nothing for a device without type or of a
  // skipped type.
  std::unique_ptr<TRubezhConfig> ReadDevice(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDeviceDepth)
      throw ConfigFileError("devices nested too deeply");
    const DeviceAttributes attributes(node);
    if (!attributes.Drv)
      return nullptr;
    const std::int32_t typeIndex = ToInteger(attributes.Drv.value(), "drv");
    if (const TRubezhDevType* type = FirstTypeOf(typeIndex); type && type->Skipped)
      return nullptr;

    if (!attributes.Addr)
      throw ConfigFileError("\"dev\" without \"addr\"");
    auto record = std::make_unique<TRubezhConfig>();
    ParamDocument& params = StartDocument(depth);
    record->Address = ToInteger(attributes.Addr.value(), "addr");
    params.Add(kParamShortAddress, path_, false);
    if (attributes.Name)
      params.Add(kParamName, attributes.Name.value(), false);
    if (attributes.Guid) {
      record->Guid = text::StripGuidBraces(attributes.Guid.value());
      params.Add(kParamGuid, record->Guid, false);
    }
    if (attributes.Alias)
      params.Add(kParamName, attributes.Alias.value(), false);
    params.Add(kParamDeviceType, attributes.Drv.value(), false);
    AddTypeParams(*record, params, attributes.FullName, typeIndex);

    int position = 0;
    ForEachChild(node, [&](const pugi::xml_node& child) {
      const char* name = child.name();
      if (IsName(name, "dev")) {
        // The child's short address extends this one for the time it is read.
        const std::size_t pathLength = path_.size();
        path_ += '\\';
        AppendNumber(path_, position++);
        auto device = ReadDevice(child, depth + 1);
        path_.resize(pathLength);
        if (device)
          record->Children.push_back(std::move(device));
      } else if (IsName(name, "prop")) {
        ReadProperty(*record, params, child);
      } else if (IsName(name, "inZ")) {
        ReadZoneLink(*record, child);
      }
    });
    *record->Params = params;
    return record;
  }

  // Every declared type with the device's index contributes, in declaration order.
  void AddTypeParams(TRubezhConfig& record, ParamDocument& params,
                     const pugi::xml_attribute& fullName, std::int32_t typeIndex) {
    for (const TRubezhDevType& type : types_) {
      if (type.Index != typeIndex)
        continue;
      if (fullName) {
        params.Add(kParamTypeName, fullName.value(), true);
      } else {
        scratch_.assign(type.Name).append(1, ' ');
        AppendNumber(scratch_, record.Address);
        params.Add(kParamTypeName, scratch_, true);
      }
      params.Add(kParamTypeGuid, type.Id, false);
      record.Kind = type.Kind;
    }
  }

  void ReadProperty(TRubezhConfig& device, ParamDocument& params, const pugi::xml_node& node) {
    const PropertyAttributes attributes(node);
    if (!attributes.Name || !attributes.Value)
      return;
    const std::string_view name = attributes.Name.value();
    const std::string_view value = attributes.Value.value();
    if (auto translated = TranslateDeviceProperty(name, value)) {
      if (name == kDeviceGuidProperty)
        device.Guid = translated->Value;
      AddIfComplete(params, translated->Name, translated->Value, translated->Visible);
      return;
    }
    if (IsIndicatorProperty(params, name, value))
      ReadIndicator(device, params, value);
    AddIfComplete(params, name, value, false);
  }

  // An indicator panel keeps one property per indicator, named by the indicator's GUID, whose
  // value is an embedded "LEDProperties" document.
  static bool IsIndicatorProperty(const ParamDocument& params, std::string_view name,
                                  std::string_view value) {
    if (value == kNullValue || !text::IsBracelessGuidShape(name))
      return false;
    const auto typeGuid = params.Find(kParamTypeGuid);
    return typeGuid && typeGuid->Value == kIndicatorTypeId;
  }

  static void ReadIndicator(TRubezhConfig& device, ParamDocument& params, std::string_view value) {
    pugi::xml_document properties;
    if (const xml::LoadResult loaded = xml::LoadText(properties, value); !loaded)
      throw ConfigFileError("indicator properties: " + loaded.Error);
    const pugi::xml_node root = properties.document_element();
    if (!IsNamed(root, "LEDProperties"))
      throw ConfigFileError("indicator properties without \"LEDProperties\"");
    const pugi::xml_attribute type = root.attribute("type");
    if (!type)
      return;
    if (type.value() != std::string_view("0")) {
      params.Add(kParamIndicatorMode, "Приборы", true);
      return;
    }
    params.Add(kParamIndicatorMode, "Зоны", true);
    for (pugi::xml_node child : root.children())
      device.IndicatorZones.push_back(xml::TextContent(child));
  }

  void ReadZoneLink(TRubezhConfig& device, const pugi::xml_node& node) {
    const pugi::xml_attribute zoneIndex = node.attribute("idz");
    // The index is compared, and so converted, only when there is a zone to compare it with.
    if (!zoneIndex || zonesByIndex_.empty())
      return;
    const auto [first, last] = zonesByIndex_.equal_range(ToInteger(zoneIndex.value(), "idz"));
    for (auto it = first; it != last; ++it)
      pendingLinks_.emplace_back(it->second, &device);
  }

  // Makes a zone findable by its "Индекс" for the "inZ" elements that follow it.
  void IndexZone(TRubezhConfig& zone) {
    zonesByIndex_.emplace(GetParamInt(*zone.Params, kParamZoneIndex), &zone);
  }

  static void AddIfComplete(ParamDocument& params, std::string_view name, std::string_view value,
                            bool visible) {
    if (!name.empty() && !value.empty())
      params.Add(name, value, visible);
  }

  // The emptied document in which the record being read at `level` collects its parameters. A
  // record takes a copy at its exact size once complete: a site has tens of thousands of records,
  // and growing each one's own document would cost spare capacity in every one of them.
  ParamDocument& StartDocument(int level) {
    ParamDocument& document = documents_[static_cast<std::size_t>(level)];
    document.Clear();
    return document;
  }

  RubezhConfigList& devices_;
  RubezhConfigList& zones_;
  std::vector<TRubezhDevType> types_;
  std::unordered_multimap<std::int32_t, TRubezhConfig*> zonesByIndex_;
  // Memberships (zone, device) found while the current top-level device is read.
  std::vector<std::pair<TRubezhConfig*, TRubezhConfig*>> pendingLinks_;
  int topCount_ = 0;
  // The short address of the device being read ("0\\2\\15"), grown and cut back on the way down.
  std::string path_;
  std::string scratch_;  // reused for composed values, to spare an allocation per device
  // One document per level of nesting (zones at level 0, devices at their depth), since a device's
  // properties may follow its children.
  std::vector<ParamDocument> documents_;
};

// Loads the document with `load`, serialises it again as the file text and reads the records.
// `sizeHint` is the size of the file's bytes, close to that of the text.
template <class Load>
bool LoadAndRead(Load load, std::size_t sizeHint, RubezhConfigList& devices,
                 RubezhConfigList& zones, std::string& fileText, std::string* error) {
  try {
    pugi::xml_document document;
    if (const xml::LoadResult loaded = load(document); !loaded)
      return Fail(error, loaded.Error);
    fileText = xml::SaveText(document, sizeHint);
    const pugi::xml_node config = document.document_element();
    if (!IsNamed(config, "config"))
      return Fail(error, "the root element is not \"config\"");
    ConfigFileReader(devices, zones).Read(config);
    return true;
  } catch (const std::exception& e) {
    return Fail(error, e.what());
  } catch (...) {
    return Fail(error, "unexpected failure");
  }
}

}  // namespace

bool LoadConfigFile(const std::filesystem::path& fileName, RubezhConfigList& devices,
                    RubezhConfigList& zones, std::string& fileText, std::string* error) {
  std::error_code sizeError;
  const std::uintmax_t size = std::filesystem::file_size(fileName, sizeError);
  return LoadAndRead(
      [&](pugi::xml_document& document) { return xml::LoadFile(document, fileName); },
      sizeError ? 0 : static_cast<std::size_t>(size), devices, zones, fileText, error);
}

bool LoadConfigData(std::string_view bytes, RubezhConfigList& devices, RubezhConfigList& zones,
                    std::string& fileText, std::string* error) {
  return LoadAndRead([&](pugi::xml_document& document) { return xml::LoadBytes(document, bytes); },
                     bytes.size(), devices, zones, fileText, error);
}

}  // namespace rubezh
