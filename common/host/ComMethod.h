#pragma once

#include <exception>
#include <new>

#include "common/com/HResult.h"
#include "common/host/HostCall.h"
#include "common/log/ExceptionLogger.h"

namespace host {

// The body of every COM method the plug-ins implement: runs `body` and turns whatever escapes
// it into a failure HRESULT, so that no exception ever crosses into the host. A failed host call
// keeps its own code; running out of memory gives E_OUTOFMEMORY; anything else E_FAIL. Every
// exception stopped here goes to the exception logger. `body` returns void (success is S_OK) or
// an HRESULT of its own.
template <class Body>
HRESULT ComMethod(Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (const HostCallError& error) {
    logging::LogCaughtException();
    return error.Code();
  } catch (const std::bad_alloc&) {
    logging::LogCaughtException();
    return E_OUTOFMEMORY;
  } catch (...) {
    logging::LogCaughtException();
    return E_FAIL;
  }
}

}  // namespace host
