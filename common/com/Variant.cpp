/*
 * Implements VARIANT ownership and one-dimensional SAFEARRAYs of BSTRs. A VARIANT owns the text,
 * array or interface reference its vt names: VariantClear frees it and VariantCopy duplicates it.
 * Arrays are calloc'd with a single bound. Element access maps a LONG index onto the storage
 * through Slot, and every Get or Put copies the text.
 */
#include "common/com/Variant.h"

#include <cstdlib>
#include <new>

#include "common/com/Unknown.h"

namespace {

// pvData is read as BSTRs because SafeArrayCreateVector makes no other kind of array.
BSTR* Elements(SAFEARRAY* array) {
  return static_cast<BSTR*>(array->pvData);
}

// The storage slot of `index`, or nullptr when it lies outside the array.
BSTR* Slot(SAFEARRAY* array, const LONG* index) {
  if (!array || !index)
    return nullptr;
  const auto& bound = array->rgsabound[0];
  // Computed in long long so the subtraction cannot overflow LONG. With lower bound 1 and 3
  // elements, index 3 maps to offset 2, while 0 and 4 fall outside.
  const long long offset = static_cast<long long>(*index) - bound.lLbound;
  if (offset < 0 || offset >= static_cast<long long>(bound.cElements))
    return nullptr;
  return Elements(array) + offset;
}

}  // namespace

extern "C" {

void VariantInit(VARIANT* variant) {
  variant->vt = VT_EMPTY;
  variant->wReserved1 = variant->wReserved2 = variant->wReserved3 = 0;
  variant->dblVal = 0;
}

HRESULT VariantClear(VARIANT* variant) {
  if (!variant)
    return E_POINTER;
  switch (variant->vt) {
    case VT_BSTR:
      SysFreeString(variant->bstrVal);
      break;
    case VT_UNKNOWN:
      if (variant->punkVal)
        variant->punkVal->Release();
      break;
    // VT_ARRAY | VT_BSTR is the only array type these functions create.
    case VT_ARRAY | VT_BSTR:
      SafeArrayDestroy(variant->parray);
      break;
    default:
      break;
  }
  VariantInit(variant);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source)
    return E_POINTER;
  // Copying onto itself returns early, because clearing the target first would free the very text,
  // array or reference being copied.
  if (target == source)
    return S_OK;
  // The copy is completed before the target is cleared, so when a duplication fails the target
  // keeps its old value.
  VARIANT copy = *source;
  switch (source->vt) {
    case VT_BSTR:
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      // A null source text stays null and does not count as an allocation failure.
      if (source->bstrVal && !copy.bstrVal)
        return E_OUTOFMEMORY;
      break;
    case VT_UNKNOWN:
      if (copy.punkVal)
        copy.punkVal->AddRef();
      break;
    case VT_ARRAY | VT_BSTR:
      if (const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray); FAILED(hr))
        return hr;
      break;
    default:
      break;
  }
  VariantClear(target);
  *target = copy;
  return S_OK;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  if (vt != VT_BSTR)
    return nullptr;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!array)
    return nullptr;
  array->cDims = 1;
  array->cbElements = sizeof(BSTR);
  array->rgsabound[0] = {elements, lowerBound};
  if (elements > 0) {
    // calloc leaves every element a null BSTR. With zero elements, pvData stays null.
    array->pvData = std::calloc(elements, sizeof(BSTR));
    if (!array->pvData) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array)
    return S_OK;
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
    SysFreeString(Elements(array)[i]);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!copy)
    return E_POINTER;
  *copy = nullptr;
  if (!source)
    return S_OK;
  const auto& bound = source->rgsabound[0];
  SAFEARRAY* result = SafeArrayCreateVector(VT_BSTR, bound.lLbound, bound.cElements);
  if (!result)
    return E_OUTOFMEMORY;
  for (ULONG i = 0; i < bound.cElements; ++i) {
    BSTR text = Elements(source)[i];
    Elements(result)[i] = SysAllocStringLen(text, SysStringLen(text));
  }
  *copy = result;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound)
    return E_INVALIDARG;
  if (dimension != 1)
    return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
  if (!array || !bound)
    return E_INVALIDARG;
  if (dimension != 1)
    return DISP_E_BADINDEX;
  const auto& range = array->rgsabound[0];
  *bound = static_cast<LONG>(range.lLbound + static_cast<long long>(range.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* index, void* value) {
  if (!value)
    return E_INVALIDARG;
  BSTR* slot = Slot(array, index);
  if (!slot)
    return DISP_E_BADINDEX;
  *static_cast<BSTR*>(value) = SysAllocStringLen(*slot, SysStringLen(*slot));
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* index, void* value) {
  BSTR* slot = Slot(array, index);
  if (!slot)
    return DISP_E_BADINDEX;
  // `value` is the BSTR itself, not a pointer to one.
  const auto text = static_cast<BSTR>(value);
  BSTR copy = SysAllocStringLen(text, SysStringLen(text));
  if (text && !copy)
    return E_OUTOFMEMORY;
  // The old text is freed only once the copy exists, so a failed allocation leaves the slot
  // untouched.
  SysFreeString(*slot);
  *slot = copy;
  return S_OK;
}

}  // extern "C"
