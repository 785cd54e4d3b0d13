#pragma once

#include <exception>
#include <new>
#include <string>
#include <type_traits>

#include "common/com/HResult.h"
#include "host/base/HostError.h"

namespace host {

// Why the last failed host method of this thread failed, in words; empty after a success. The
// command line prints it, and tests read it to tell failures apart.
std::string LastHostError();
void SetLastHostError(std::string why);

// The body of every COM method of the host: runs `body` and turns whatever escapes it into a
// failure HRESULT, so that no exception crosses into a plug-in. A HostError keeps its own code;
// running out of memory gives E_OUTOFMEMORY; anything else E_FAIL. `body` returns void (success
// is S_OK) or an HRESULT of its own.
template <class Body>
HRESULT HostMethod(Body&& body) noexcept {
  try {
    SetLastHostError({});
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      return S_OK;
    } else {
      return body();
    }
  } catch (const HostError& error) {
    SetLastHostError(error.what());
    return error.Code();
  } catch (const std::bad_alloc&) {
    SetLastHostError("out of memory");
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    SetLastHostError(error.what());
    return E_FAIL;
  } catch (...) {
    SetLastHostError("unknown failure");
    return E_FAIL;
  }
}

// Checks an out pointer of a COM method; a null one is E_POINTER.
template <class T>
T& OutArgument(T* out) {
  if (!out)
    throw HostError(E_POINTER, "null out argument");
  return *out;
}

}  // namespace host
