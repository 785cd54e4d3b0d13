#pragma once

#include <functional>

#include "common/com/ComObject.h"

namespace com {

// Class factory that creates objects through `create` and hands out the asked interface. The
// factory itself does not keep its module loaded; a LockServer(true) does, until unlocked.
class ClassFactory : public ComObject<IClassFactory> {
 public:
  // Returns a new object with no reference taken yet (its count is zero), or throws.
  using Creator = std::function<IUnknown*()>;

  explicit ClassFactory(Creator create) : ComObject(Uncounted{}), create_(std::move(create)) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object)
      return E_POINTER;
    *object = nullptr;
    if (outer)
      return CLASS_E_NOAGGREGATION;
    try {
      ComPtr<IUnknown> created(create_());
      if (!created)
        return E_OUTOFMEMORY;
      return created->QueryInterface(iid, object);
    } catch (...) {
      return E_FAIL;
    }
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++ModuleObjectCount();
    } else {
      --ModuleObjectCount();
    }
    return S_OK;
  }

 private:
  Creator create_;
};

// The factory of a class `T` built with its default constructor.
template <class T>
ComPtr<ClassFactory> MakeClassFactory() {
  return MakeCom<ClassFactory>([]() -> IUnknown* { return (new T)->Identity(); });
}

}  // namespace com
