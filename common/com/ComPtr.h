#pragma once

#include <utility>

#include "common/com/Unknown.h"

namespace com {

// Owning reference to a COM interface: adds a reference when it copies, releases one when it
// lets go. Not thread-safe itself; the object's reference count is.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to `object`.
  ComPtr(T* object) : object_(object) { AddRefHeld(); }
  ComPtr(const ComPtr& other) : object_(other.object_) { AddRefHeld(); }
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other) : object_(other.Get()) {
    AddRefHeld();
  }
  ~ComPtr() { ReleaseHeld(); }

  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Releases what is held and returns the slot for an out argument.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &object_;
  }
  // The slot as `void**`, for QueryInterface-shaped out arguments.
  void** ReleaseAndGetVoidAddressOf() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }

  void Reset() {
    ReleaseHeld();
    object_ = nullptr;
  }
  // Takes over a reference the caller already owns.
  void Attach(T* object) {
    ReleaseHeld();
    object_ = object;
  }
  // Hands the reference over to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

  // Stores an added reference in `out` (an out argument of a COM method).
  template <class U>
  HRESULT CopyTo(U** out) const {
    if (!out)
      return E_POINTER;
    *out = object_;
    if (object_)
      object_->AddRef();
    return S_OK;
  }

  // QueryInterface for `U`; an empty pointer when the object does not answer it.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    if (object_)
      object_->QueryInterface(U::Iid, result.ReleaseAndGetVoidAddressOf());
    return result;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.object_ == b.object_; }

 private:
  void AddRefHeld() {
    if (object_)
      object_->AddRef();
  }
  void ReleaseHeld() {
    if (object_)
      object_->Release();
  }

  T* object_ = nullptr;
};

}  // namespace com
