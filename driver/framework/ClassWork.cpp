/*
 * Enters the class's work through IDriverClassWork when the class offers it.
 */
#include "driver/framework/ClassWork.h"

namespace pyravex {

std::optional<ClassWork> ClassWork::Begin(IBCustomDeviceClass* deviceClass) {
  if (!deviceClass)
    return std::nullopt;
  com::ComPtr<IDriverClassWork> work;
  // A failed query leaves `work` empty, giving a ClassWork whose destructor ends nothing.
  deviceClass->QueryInterface(IDriverClassWork::Iid, work.ReleaseAndGetVoidAddressOf());
  if (work && work->BeginWork() != S_OK)
    return std::nullopt;
  return ClassWork(std::move(work));
}

}  // namespace pyravex
