#pragma once

#include "common/com/Bstr.h"
#include "common/com/Export.h"
#include "common/com/HResult.h"
#include "common/com/Types.h"

struct IUnknown;

// VARIANT and SAFEARRAY as far as this system uses them: empty, 32-bit integers, reals, dates,
// flags, texts, interface references and one-dimensional arrays of texts.
using VARTYPE = std::uint16_t;

enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_ARRAY = 0x2000,
};

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  WORD cDims;
  WORD fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    double dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    SAFEARRAY* parray;
  };
};

extern "C" {
COM_API void VariantInit(VARIANT* variant);
// Frees what the variant owns (text, array, reference) and leaves it empty.
COM_API HRESULT VariantClear(VARIANT* variant);
// Deep copy: texts and arrays are duplicated, references added.
COM_API HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// Only VT_BSTR arrays are supported; other element types are refused.
COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
COM_API HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
// Element access copies: Get hands out a new BSTR, Put stores a copy of the given one.
COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value);
COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value);
}
