#pragma once

#include <optional>

#include "common/com/ComPtr.h"
#include "common/host/DriverInterfaces.h"
#include "driver/framework/IDriverClassWork.h"

namespace pyravex {

// One piece of an instance's work on a thread of the driver's own that reaches the core through
// the device class: while it lives, the class's Clear waits. Move-only.
class ClassWork {
 public:
  // Enters the work of `deviceClass`; nullopt when there is no class or it is being cleared: the
  // work must not start. A class that does not offer IDriverClassWork has nothing to wait for.
  static std::optional<ClassWork> Begin(IBCustomDeviceClass* deviceClass);

  ClassWork(ClassWork&& other) noexcept = default;
  ClassWork& operator=(ClassWork&&) = delete;
  ClassWork(const ClassWork&) = delete;
  ClassWork& operator=(const ClassWork&) = delete;
  ~ClassWork() {
    if (work_)
      work_->EndWork();
  }

 private:
  explicit ClassWork(com::ComPtr<IDriverClassWork> work) : work_(std::move(work)) {}

  com::ComPtr<IDriverClassWork> work_;  // empty once moved from, or for a class without one
};

}  // namespace pyravex
