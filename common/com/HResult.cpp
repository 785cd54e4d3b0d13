/*
 * Formats an HRESULT for messages as its hex value, followed by its SDK name when a fixed table of
 * the codes defined in the header lists it.
 */
#include "common/com/HResult.h"

#include <array>
#include <cstdio>
#include <utility>

namespace com {

std::string HResultText(HRESULT hr) {
  static constexpr std::array<std::pair<HRESULT, const char*>, 21> kNames{{
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_POINTER, "E_POINTER"},
      {E_ABORT, "E_ABORT"},
      {E_FAIL, "E_FAIL"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_ACCESSDENIED, "E_ACCESSDENIED"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
      {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
      {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED"},
      {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
      {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
      {RPC_E_CHANGED_MODE, "RPC_E_CHANGED_MODE"},
      {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
  }};
  char hex[16];
  // "0x%08X" needs 10 characters plus the terminator, which fits in 16. The cast prints a negative
  // code as its bit pattern, so E_FAIL (-2147467259) prints as 0x80004005.
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(hr));
  // A linear search over the table; a code it does not list, such as 0x12345678, comes back as hex
  // alone.
  for (const auto& [code, name] : kNames) {
    if (code == hr)
      return std::string(hex) + " (" + name + ")";
  }
  return hex;
}

}  // namespace com
