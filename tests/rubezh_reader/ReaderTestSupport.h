#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "configurator/rubezh/reader/RubezhConfig.h"
#include "configurator/rubezh/reader/RubezhReadConfig.h"

namespace rubezh::testing {

// The outcome of one read, owning the lists as the reader's caller does.
struct ReadOutcome {
  bool Ok = false;
  RubezhConfigList Devices;
  RubezhConfigList Zones;
  std::string FileText;
  std::string Error;
};

// Type declarations shared by the tests: 0 container, 1 panel (device), 3 smoke detector
// (input), 6 relay module (output), 8 indicator panel, 9 and 10 the two skipped types.
inline constexpr std::string_view kTypes =
    "<drv idx=\"0\" name=\"Компьютер\" id=\"{F8340ECE-C950-498D-88CD-DCBABBC604F3}\"/>"
    "<drv idx=\"1\" name=\"Рубеж-2АМ\" id=\"{02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C}\"/>"
    "<drv idx=\"3\" name=\"ИП 212-64\" id=\"{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}\"/>"
    "<drv idx=\"6\" name=\"РМ-1\" id=\"{4A60242A-572E-41A8-8B87-2FE6B6DC4ACE}\"/>"
    "<drv idx=\"8\" name=\"Индикатор\" id=\"{E486745F-6130-4027-9C01-465DE5415BBF}\"/>"
    "<drv idx=\"9\" name=\"Служебный\" id=\"{7C4B1A3E-BC00-4542-9AB7-061D2AE92BA2}\"/>"
    "<drv idx=\"10\" name=\"Сопряжение\" id=\"{145B6D5B-FD19-4E1F-8ED3-70923A11232B}\"/>";

// "<config>", the shared types, the body and "</config>".
std::string WithTypes(std::string_view body);

// Reads the bytes as they are.
ReadOutcome ReadBytes(std::string_view bytes);

// Reads a configuration written here in UTF-8 as the vendor software stores it: converted to
// windows-1251 under a windows-1251 declaration.
ReadOutcome ReadCp1251(std::string_view utf8Body);

struct Param {
  std::string Name;
  std::string Value;
  bool Visible = false;

  friend bool operator==(const Param&, const Param&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Param& param) {
    return out << "{\"" << param.Name << "\", \"" << param.Value << "\", "
               << (param.Visible ? "visible" : "hidden") << "}";
  }
};

// The record's whole parameter document, in order, as the XML holds it.
std::vector<Param> ParamsOf(const TRubezhConfig& record);

// The "Короткая адресация" of each record of the list, in list order.
std::vector<std::string> ShortAddresses(const RubezhConfigList& records);

// The "Название" of each record, in order.
std::vector<std::string> Names(const RubezhConfigList& records);
std::vector<std::string> Names(const std::vector<TRubezhConfig*>& records);

}  // namespace rubezh::testing
