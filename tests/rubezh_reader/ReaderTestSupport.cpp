/*
 * Turns UTF-8 test bodies into reader input and flattens reader output for comparison. WithTypes
 * wraps a body in a config root after kTypes so devices meet their types first; ReadCp1251 adds a
 * windows-1251 declaration and converts the body, and ReadBytes passes the bytes to LoadConfigData
 * and keeps its result, lists, file text and error in a ReadOutcome. ParamsOf, ShortAddresses and
 * Names read records back as plain strings.
 */
#include "tests/rubezh_reader/ReaderTestSupport.h"

#include "common/text/Encoding.h"

namespace rubezh::testing {

std::string WithTypes(std::string_view body) {
  return "<config>" + std::string(kTypes) + std::string(body) + "</config>";
}

ReadOutcome ReadBytes(std::string_view bytes) {
  ReadOutcome outcome;
  outcome.Ok =
      LoadConfigData(bytes, outcome.Devices, outcome.Zones, outcome.FileText, &outcome.Error);
  return outcome;
}

ReadOutcome ReadCp1251(std::string_view utf8Body) {
  return ReadBytes("<?xml version=\"1.0\" encoding=\"windows-1251\"?>" +
                   text::Utf8ToCp1251(utf8Body));
}

std::vector<Param> ParamsOf(const TRubezhConfig& record) {
  std::vector<Param> params;
  for (std::size_t i = 0; i < record.Params->Count(); ++i) {
    const ParamView param = record.Params->At(i);
    params.push_back({std::string(param.Name), std::string(param.Value), param.Visible});
  }
  return params;
}

std::vector<std::string> ShortAddresses(const RubezhConfigList& records) {
  std::vector<std::string> addresses;
  for (const auto& record : records)
    addresses.push_back(GetParamValue(*record->Params, kParamShortAddress));
  return addresses;
}

std::vector<std::string> Names(const RubezhConfigList& records) {
  std::vector<std::string> names;
  // GetParamValue gives the first parameter of that name, or an empty string when there is none.
  for (const auto& record : records)
    names.push_back(GetParamValue(*record->Params, kParamName));
  return names;
}

std::vector<std::string> Names(const std::vector<TRubezhConfig*>& records) {
  std::vector<std::string> names;
  for (const TRubezhConfig* record : records)
    names.push_back(GetParamValue(*record->Params, kParamName));
  return names;
}

}  // namespace rubezh::testing
