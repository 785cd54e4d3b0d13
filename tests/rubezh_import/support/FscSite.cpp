/*
 * Builds the XML text of a test site from its zones and device tree, and writes it to disk in
 * windows-1251. Text writes a fixed header with five equipment-type declarations, then one zone
 * element per zone, then each top-level device through WriteDevice, which recurses into children
 * at one more indent level each. A zone's idx and every device reference to it both come from
 * ZoneIndex, so they agree. Every line ends in CRLF. TestGuid turns small numbers into identifier
 * strings.
 */
#include "tests/rubezh_import/support/FscSite.h"

#include <cstdio>

#include "common/text/Encoding.h"
#include "testing/Files.h"

namespace pyratune::import_testing {

namespace {

// Only the characters the tests' names use need escaping.
std::string Attribute(const std::string& value) {
  // Only the double quote, ampersand and less-than are replaced; every other character, including
  // '>' and the apostrophe, is copied. For example a&"b becomes "a&amp;&quot;b", with the
  // surrounding quotes added.
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '"':
        escaped += "&quot;";
        break;
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      default:
        escaped += c;
    }
  }
  return "\"" + escaped + "\"";
}

// An Index of 0 means unset, so zone 3 with Index 0 gets 103; a real index of 0 cannot be written.
int ZoneIndex(const FscZone& zone) {
  return zone.Index != 0 ? zone.Index : zone.Number + 100;
}

void WriteDevice(const FscDevice& device, const std::vector<FscZone>& zones, int depth,
                 std::string& text) {
  // Two spaces per depth level; Text starts top-level devices at depth 1, and each device's own
  // lines sit two spaces deeper.
  const std::string indent(2 * depth, ' ');
  text += indent + "<dev drv=\"" + std::to_string(device.Type) + "\" addr=\"" +
          std::to_string(device.Address) + "\" name=" + Attribute(device.Name);
  if (!device.Guid.empty())
    text += " guid=\"{" + device.Guid + "}\"";
  text += ">\r\n";
  for (const int number : device.Zones) {
    // When no zone has this number, it falls back to number plus 100, as ZoneIndex does. The loop
    // does not break, so if several zones share the number, the last one's index is used.
    int index = number + 100;
    for (const FscZone& zone : zones) {
      if (zone.Number == number)
        index = ZoneIndex(zone);
    }
    text += indent + "  <inZ idz=\"" + std::to_string(index) + "\"/>\r\n";
  }
  // The LEDProperties markup is built raw, with entries inserted unescaped, and then escaped as a
  // single attribute value by Attribute.
  if (!device.IndicatorZones.empty()) {
    std::string led = "<LEDProperties type=\"0\">";
    for (const std::string& entry : device.IndicatorZones)
      led += "<zone>" + entry + "</zone>";
    led += "</LEDProperties>";
    text += indent +
            "  <prop name=\"11111111-2222-3333-4444-555555555555\" value=" + Attribute(led) +
            "/>\r\n";
  }
  // Children are written before this device's closing tag, so the XML nesting follows the tree.
  for (const FscDevice& child : device.Children)
    WriteDevice(child, zones, depth + 1, text);
  text += indent + "</dev>\r\n";
}

}  // namespace

std::string FscSite::Text() const {
  // The text stays UTF-8 despite the declared encoding; only Write converts it.
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<config>\r\n";
  text += "  <drv idx=\"1\" name=\"Рубеж-2АМ\" id=\"{02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C}\"/>\r\n";
  text += "  <drv idx=\"2\" name=\"ИП 212-64\" id=\"{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}\"/>\r\n";
  text += "  <drv idx=\"3\" name=\"РМ-1\" id=\"{4A60242A-572E-41A8-8B87-2FE6B6DC4ACE}\"/>\r\n";
  text += "  <drv idx=\"4\" name=\"Канал USB\" id=\"{28A7487A-BA32-486C-9955-E251AF2E9DD4}\"/>\r\n";
  text += "  <drv idx=\"5\" name=\"Индикатор\" id=\"{E486745F-6130-4027-9C01-465DE5415BBF}\"/>\r\n";
  for (const FscZone& zone : Zones) {
    text += "  <zone no=\"" + std::to_string(zone.Number) + "\" idx=\"" +
            std::to_string(ZoneIndex(zone)) + "\" name=" + Attribute(zone.Name) + "/>\r\n";
  }
  for (const FscDevice& device : Devices)
    WriteDevice(device, Zones, 1, text);
  text += "</config>\r\n";
  return text;
}

std::filesystem::path FscSite::Write(const std::filesystem::path& file) const {
  // The conversion makes the bytes match the windows-1251 declaration; the path is returned
  // unchanged so calls can be chained.
  pyravex::testkit::WriteFile(file, text::Utf8ToCp1251(Text()));
  return file;
}

std::string TestGuid(int number) {
  char text[40];
  // %012X zero-pads to twelve upper-case hex digits, so 26 gives ...-00000000001A; the
  // 24-character prefix plus 12 digits and the terminator fit in 40.
  std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012X", number);
  return text;
}

}  // namespace pyratune::import_testing
