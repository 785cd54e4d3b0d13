#pragma once

#include "driver/framework/TDriverClass.h"

namespace pyravex {

// The device class of a security/fire alarm driver: marks itself as such and tells the host the
// number of its first driver node.
class TOPSDeviceClass : public com::ComExtends<TDriverClass, IBCustomOPSClass> {
 public:
  // 22: true.
  HRESULT STDMETHODCALLTYPE IsOPSClass(VARIANT_BOOL* isOps) override;
  // 23: the position-7 value of the first node of the tree's driver list whose driver type is
  // ClassNumber; 0 without a core or without such a node.
  HRESULT STDMETHODCALLTYPE GetOPSNumber(LONG* number) override;
};

}  // namespace pyravex
