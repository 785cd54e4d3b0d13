#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// The parameter document of a device or zone: root "params", one "param" per parameter with the
// child elements "name", "value" and "visible" ("True"/"False"), declared as version "1.0" in
// windows-1251. The platform stores its serialised text (xml::SaveText) as the node's string
// parameter "parameters"; the driver and the device page look entries up by name.
//
// A document is shared between the record it was read into and the node it was imported to, hence
// the shared_ptr; it is not synchronised, so one thread uses it at a time.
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

// An empty document with its declaration and no root yet.
std::shared_ptr<pugi::xml_document> NewParamDocument();

// Appends one parameter, creating the "params" root on first use. Names may repeat: nothing is
// ever replaced.
void AddParam(pugi::xml_document& document, std::string_view name, std::string_view value,
              bool visible);

// The value of the first parameter with exactly this name; empty when there is none or its value
// is empty.
std::string GetParamValue(const pugi::xml_document& document, std::string_view name);

// GetParamValue read as a decimal integer; 0 when it is not one.
std::int32_t GetParamInt(const pugi::xml_document& document, std::string_view name);

}  // namespace rubezh
