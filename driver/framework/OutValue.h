#pragma once

#include "common/com/HResult.h"

namespace pyravex {

// What a COM method that only answers a value does: E_POINTER without an out argument, otherwise
// the value stored in it and S_OK.
template <class Out, class Value>
HRESULT ReturnValue(Out* out, const Value& value) {
  if (!out)
    return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace pyravex
