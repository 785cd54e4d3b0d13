/*
 * Reads and writes one node's named values, routing by scope. Runtime values go to the model's
 * RuntimeParam and SetRuntimeParam; configuration values go to the node's params map through Read
 * and Edit. Each getter finds the name, asks the stored value for the wanted type, and answers the
 * caller's default when the name is missing or the value does not convert. Every name passes
 * NameOf first.
 */
#include "host/tree/NodeParams.h"

#include "host/base/HostMethod.h"

namespace host::tree {

namespace {

std::string NameOf(BSTR name) {
  std::string text = com::BstrToUtf8(name);
  // An empty name is rejected for reads and writes alike.
  if (text.empty())
    throw HostError(E_INVALIDARG, "a parameter needs a name");
  return text;
}

}  // namespace

std::optional<storage::ParamValue> NodeParams::Find(const std::string& name) const {
  if (scope_ == Scope::Runtime)
    return model_->RuntimeParam(id_, name);
  return model_->Read(id_, [&](const storage::NodeConfig& node) {
    const auto found = node.params.find(name);
    // The value is copied out of the map, so nothing refers into the model after Read returns.
    return found == node.params.end() ? std::nullopt : std::optional(found->second);
  });
}

void NodeParams::Store(const std::string& name, storage::ParamValue value) {
  if (scope_ == Scope::Runtime) {
    model_->SetRuntimeParam(id_, name, std::move(value));
    return;
  }
  model_->Edit(id_, [&](storage::NodeConfig& node) {
    // insert_or_assign replaces an existing value even when it was stored with another type.
    node.params.insert_or_assign(name, std::move(value));
  });
}

HRESULT NodeParams::GetString(BSTR name, BSTR defaultValue, BSTR* value) {
  return HostMethod([&] {
    auto& out = OutArgument(value);
    out = nullptr;
    const auto found = Find(NameOf(name));
    const auto text = found ? found->AsString() : std::nullopt;
    out =
        text ? com::Utf8ToBstr(*text) : SysAllocStringLen(defaultValue, SysStringLen(defaultValue));
  });
}

HRESULT NodeParams::SetString(BSTR name, BSTR value) {
  return HostMethod(
      [&] { Store(NameOf(name), storage::ParamValue::String(com::BstrToUtf8(value))); });
}

HRESULT NodeParams::GetFlag(BSTR name, VARIANT_BOOL defaultValue, VARIANT_BOOL* value) {
  return HostMethod([&] {
    auto& out = OutArgument(value);
    const auto found = Find(NameOf(name));
    const auto flag = found ? found->AsFlag() : std::nullopt;
    out = flag ? ToVariantBool(*flag) : defaultValue;
  });
}

HRESULT NodeParams::SetFlag(BSTR name, VARIANT_BOOL value) {
  return HostMethod(
      [&] { Store(NameOf(name), storage::ParamValue::Flag(value != VARIANT_FALSE)); });
}

HRESULT NodeParams::GetInt(BSTR name, LONG defaultValue, LONG* value) {
  return HostMethod([&] {
    auto& out = OutArgument(value);
    const auto found = Find(NameOf(name));
    const auto number = found ? found->AsInt() : std::nullopt;
    out = number ? *number : defaultValue;
  });
}

HRESULT NodeParams::SetInt(BSTR name, LONG value) {
  return HostMethod([&] { Store(NameOf(name), storage::ParamValue::Int(value)); });
}

}  // namespace host::tree
