/*
 * Defines HRESULT as a signed 32-bit code whose sign bit marks failure, the success and failure
 * tests built on that sign, the SDK codes this system uses, and a formatter that renders a code as
 * text.
 */
#pragma once

#include <cstdint>
#include <string>

#include "common/com/Export.h"

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) {
  // Success means any non-negative value, so S_FALSE (1) passes as well as S_OK; code that must
  // tell the two apart compares against S_OK.
  return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}

// The codes this system produces or tests for, with the SDK's values.
inline constexpr HRESULT S_OK = 0;
// InprocServerModule::CanUnloadNow returns it while any object or server lock is alive.
inline constexpr HRESULT S_FALSE = 1;
// Each cast turns a hex constant with its high bit set into a negative int32, so FAILED sees it;
// 0x80004001 becomes -2147467263.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);

namespace com {

// "0x80004005 (E_FAIL)": the code in hex, with its SDK name when it is one of the codes above.
COM_API std::string HResultText(HRESULT hr);

}  // namespace com
