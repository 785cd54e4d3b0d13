/*
 * Each document is built by creating a NewDocument that declares the writer's encoding and has a
 * named root. One child element is appended per input item, its attributes are set from strings,
 * and the whole is serialized with SaveBytes. Numbers are converted with std::to_string before
 * they are set. FormatEventTime and FormatRawData produce the text of the DT and EventRawData
 * attributes in Events. Content types take their charset from the same EncodingName as the
 * declaration, so the header and the document agree.
 */
#include "peer/DocumentWriter.h"

#include <array>
#include <cstdio>
#include <ctime>

#include <pugixml.hpp>

#include "common/xml/Declaration.h"
#include "common/xml/Save.h"

namespace peer {

namespace {

// Any value other than Windows1251 maps to "utf-8".
std::string_view EncodingName(DocumentEncoding encoding) {
  return encoding == DocumentEncoding::Windows1251 ? "windows-1251" : "utf-8";
}

// A document with its declaration and the named root element.
struct NewDocument {
  pugi::xml_document Document;
  pugi::xml_node Root;

  NewDocument(DocumentEncoding encoding, const char* root) {
    xml::SetDeclaration(Document, "1.0", EncodingName(encoding));
    Root = Document.append_child(root);
  }

  std::string Bytes() const { return xml::SaveBytes(Document); }
};

void SetAttribute(pugi::xml_node node, const char* name, std::string_view value) {
  // The view is copied into a std::string because set_value needs a null-terminated C string and a
  // string_view need not end in one.
  node.append_attribute(name).set_value(std::string(value).c_str());
}

// Also takes the int and unsigned values passed below; for example, Added ? 1 : 0 becomes "1" or
// "0".
void SetAttribute(pugi::xml_node node, const char* name, long long value) {
  node.append_attribute(name).set_value(std::to_string(value).c_str());
}

}  // namespace

std::string FormatEventTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  // localtime_r fills the caller's struct instead of shared static storage, which matters since
  // any thread may use the writer.
  localtime_r(&seconds, &local);
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; tm_mon 0 prints as "01".
  // The result is 19 characters, well within the 32-byte buffer.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string FormatRawData(const JournalEvent& event) {
  // Events without a zone carry 0 in the zone bytes.
  const unsigned zone = event.Zone ? static_cast<unsigned>(*event.Zone) : 0;
  // Only eight of the 16 elements are listed; the rest are value-initialized to 0. Number 258
  // gives the bytes 02 01 00 00.
  const std::array<std::uint8_t, 16> bytes = {
      event.ClassByte,
      static_cast<std::uint8_t>(event.Number),
      static_cast<std::uint8_t>(event.Number >> 8),
      static_cast<std::uint8_t>(event.Number >> 16),
      static_cast<std::uint8_t>(event.Number >> 24),
      event.DetailByte,
      static_cast<std::uint8_t>(zone),
      static_cast<std::uint8_t>(zone >> 8),
  };
  std::string text;
  for (std::uint8_t byte : bytes) {
    // Two hex digits plus the terminator need three bytes.
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    // The blank goes only between pairs, so 16 bytes give 47 characters.
    if (!text.empty())
      text += ' ';
    text += pair;
  }
  return text;
}

std::string DocumentWriter::States(const std::vector<DeviceStateChange>& changes) const {
  NewDocument doc(encoding_, "States");
  for (const DeviceStateChange& change : changes) {
    pugi::xml_node state = doc.Root.append_child("state");
    SetAttribute(state, "deviceUID", change.DeviceUid);
    SetAttribute(state, "stateCode", change.Code);
    SetAttribute(state, "add", change.Added ? 1 : 0);
    SetAttribute(state, "stateID", change.StateId);
  }
  return doc.Bytes();
}

std::string DocumentWriter::ZoneStates(const std::vector<ZoneStateChange>& changes) const {
  NewDocument doc(encoding_, "ZoneStates");
  for (const ZoneStateChange& change : changes) {
    pugi::xml_node state = doc.Root.append_child("zoneState");
    SetAttribute(state, "zoneID", change.Zone);
    SetAttribute(state, "stateclassCode", change.ClassName);
    SetAttribute(state, "add", change.Added ? 1 : 0);
  }
  return doc.Bytes();
}

std::string DocumentWriter::Events(const std::vector<JournalEvent>& events) const {
  NewDocument doc(encoding_, "Events");
  for (const JournalEvent& event : events) {
    pugi::xml_node node = doc.Root.append_child("event");
    SetAttribute(node, "IDEvents", event.Number);
    SetAttribute(node, "DT", FormatEventTime(event.Time));
    SetAttribute(node, "EventRawData", FormatRawData(event));
    // The device and zone attributes are omitted when the event has no device uid or no zone.
    if (!event.DeviceUid.empty())
      SetAttribute(node, "IDDevices", event.DeviceUid);
    if (event.Zone)
      SetAttribute(node, "IDZones", *event.Zone);
    SetAttribute(node, "EventDesc", event.Description);
  }
  return doc.Bytes();
}

std::string DocumentWriter::Status(std::string_view status) const {
  NewDocument doc(encoding_, "Notification");
  SetAttribute(doc.Root, "Status", status);
  return doc.Bytes();
}

std::string DocumentWriter::DeviceRegistry(const StateCatalog& catalog) const {
  NewDocument doc(encoding_, "DeviceRegistry");
  for (const DeviceTypeStates& type : catalog.Types()) {
    pugi::xml_node drv = doc.Root.append_child("drv");
    SetAttribute(drv, "id", type.TypeGuid);
    for (const StateDefinition& definition : type.States) {
      pugi::xml_node state = drv.append_child("state");
      SetAttribute(state, "id", definition.Id);
      SetAttribute(state, "code", definition.Code);
      SetAttribute(state, "class", definition.ClassName);
      // affectChildren is written only when set; the attribute is absent otherwise.
      if (definition.AffectChildren)
        SetAttribute(state, "affectChildren", "1");
    }
  }
  return doc.Bytes();
}

std::string DocumentWriter::StatesSnapshot(const std::vector<DeviceSnapshot>& devices) const {
  NewDocument doc(encoding_, "States");
  for (const DeviceSnapshot& device : devices) {
    pugi::xml_node node = doc.Root.append_child("device");
    SetAttribute(node, "name", device.ShortAddress);
    SetAttribute(node, "uid", device.Uid);
    // Each state id gets its own child element.
    for (int id : device.StateIds)
      SetAttribute(node.append_child("state"), "id", id);
  }
  return doc.Bytes();
}

std::string DocumentWriter::ZoneStatesSnapshot(const std::vector<ZoneSnapshot>& zones) const {
  NewDocument doc(encoding_, "ZoneStates");
  for (const ZoneSnapshot& zone : zones) {
    pugi::xml_node node = doc.Root.append_child("zone");
    SetAttribute(node, "id", zone.Number);
    for (const std::string& className : zone.Classes)
      SetAttribute(node.append_child("stateClass"), "stateCode", className);
  }
  return doc.Bytes();
}

std::string DocumentWriter::XmlContentType() const {
  return "text/xml; charset=" + std::string(EncodingName(encoding_));
}

std::string DocumentWriter::TextContentType() const {
  return "text/plain; charset=" + std::string(EncodingName(encoding_));
}

}  // namespace peer
