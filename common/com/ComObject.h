#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

#include "common/com/ComPtr.h"
#include "common/com/Unknown.h"

namespace com {

// Number of live objects (and server locks) of the module this header is compiled into. Hidden
// visibility gives each module its own counter; DllCanUnloadNow answers from it.
inline std::atomic<long>& ModuleObjectCount() {
  static std::atomic<long> count{0};
  return count;
}

namespace detail {

// True when `iid` names `I` or an interface that `I` extends (IUnknown excluded: an object's
// IUnknown identity is its first interface).
template <class I>
constexpr bool AnswersFor(REFIID iid) {
  if constexpr (std::is_same_v<I, IUnknown>) {
    return false;
  } else {
    return iid == I::Iid || AnswersFor<typename I::BaseInterface>(iid);
  }
}

template <class Self, class I>
void* Probe(Self* self, REFIID iid) {
  return AnswersFor<I>(iid) ? static_cast<void*>(static_cast<I*>(self)) : nullptr;
}

template <class First, class... Rest>
struct FirstOf {
  using Type = First;
};

}  // namespace detail

// Reference-counted implementation of IUnknown for an object answering `Interfaces`. The count
// starts at zero; MakeCom hands out the first reference. Thread-safe counting; the object
// deletes itself on the last Release.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object)
      return E_POINTER;
    *object = FindInterface(iid);
    if (!*object)
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }

  // The object's identity.
  IUnknown* Identity() { return static_cast<typename detail::FirstOf<Interfaces...>::Type*>(this); }

 protected:
  // Objects that must not keep the module loaded (class factories) say so at construction.
  struct Uncounted {};

  ComObject() { ++ModuleObjectCount(); }
  explicit ComObject(Uncounted) : counted_(false) {}
  virtual ~ComObject() {
    if (counted_)
      --ModuleObjectCount();
  }

  // The interface pointer for `iid`, or nullptr. A derived class answering more interfaces
  // overrides it and falls back to its base.
  virtual void* FindInterface(REFIID iid) {
    if (iid == IUnknown::Iid)
      return Identity();
    void* found = nullptr;
    ((found = detail::Probe<ComObject, Interfaces>(this, iid)) || ...);
    return found;
  }

 private:
  std::atomic<ULONG> references_{0};
  bool counted_ = true;
};

// Adds interfaces to an existing COM class (for example a marker interface of a derived class).
template <class Base, class... Extra>
class ComExtends : public Base, public Extra... {
 public:
  using Base::Base;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return Base::QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Base::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return Base::Release(); }

 protected:
  void* FindInterface(REFIID iid) override {
    void* found = nullptr;
    ((found = detail::Probe<ComExtends, Extra>(this, iid)) || ...);
    return found ? found : Base::FindInterface(iid);
  }
};

// Creates a COM object and returns the first reference to it.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace com
