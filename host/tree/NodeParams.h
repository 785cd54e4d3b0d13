#pragma once

#include <memory>

#include "common/com/ComObject.h"
#include "common/host/DeviceTree.h"
#include "host/tree/TreeModel.h"

namespace host::tree {

// The named values of one node: its configuration parameters (IBSubDevice 38, edits committed
// with the tree) or its runtime parameters (IBSubDeviceEx 11, in the file when SetX returns).
// A missing name yields the caller's default; reading a value stored with another type converts
// it when exact (see storage::ParamValue), else yields the default. Names must not be empty.
// Thread-safe (the model locks).
class NodeParams : public com::ComObject<IBParams> {
 public:
  enum class Scope { Configuration, Runtime };

  NodeParams(std::shared_ptr<TreeModel> model, LONG id, Scope scope)
      : model_(std::move(model)), id_(id), scope_(scope) {}

  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetString(BSTR name, BSTR defaultValue, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE SetString(BSTR name, BSTR value) override;
  HRESULT STDMETHODCALLTYPE GetFlag(BSTR name, VARIANT_BOOL defaultValue,
                                    VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE SetFlag(BSTR name, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetInt(BSTR name, LONG defaultValue, LONG* value) override;
  HRESULT STDMETHODCALLTYPE SetInt(BSTR name, LONG value) override;

 private:
  std::optional<storage::ParamValue> Find(const std::string& name) const;
  void Store(const std::string& name, storage::ParamValue value);

  std::shared_ptr<TreeModel> model_;
  const LONG id_;
  const Scope scope_;
};

}  // namespace host::tree
