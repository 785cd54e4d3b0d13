/*
 * Keeps one registration per handle in a map guarded by mutex_ and turns finished registrations
 * into calls on driver instances. Open and Refresh both create handles through OpenHandle. Begin,
 * Add and End must come in that order on a handle, which the open flag enforces. End and Refresh
 * read what they need under the lock and then post the plug-in calls to the host thread.
 */
#include "host/services/ObjectRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/base/HostMethod.h"

namespace host::services {

ObjectRegistry::Registration& ObjectRegistry::Find(LONG handle) {
  const auto found = handles_.find(handle);
  if (found == handles_.end())
    throw HostError(E_INVALIDARG, "registry handle " + std::to_string(handle) + " is not open");
  return found->second;
}

LONG ObjectRegistry::OpenHandle(LONG kind, LONG driverId) {
  std::lock_guard lock(mutex_);
  const LONG handle = nextHandle_++;
  handles_.emplace(handle, Registration{kind, driverId, false, {}});
  return handle;
}

HRESULT ObjectRegistry::Open(LONG kind, LONG driverId, LONG* handle) {
  return HostMethod([&] { OutArgument(handle) = OpenHandle(kind, driverId); });
}

HRESULT ObjectRegistry::Close(LONG handle) {
  return HostMethod([&] {
    std::lock_guard lock(mutex_);
    // Find throws for an unknown handle, so erase only runs on one that exists and Close answers
    // E_INVALIDARG instead of succeeding silently.
    Find(handle);
    handles_.erase(handle);
  });
}

HRESULT ObjectRegistry::Begin(LONG handle) {
  return HostMethod([&] {
    std::lock_guard lock(mutex_);
    Registration& registration = Find(handle);
    registration.open = true;
    registration.objects.clear();
  });
}

HRESULT ObjectRegistry::Add(LONG handle, LONG objectId) {
  return HostMethod([&] {
    std::lock_guard lock(mutex_);
    Registration& registration = Find(handle);
    if (!registration.open)
      throw HostError(E_UNEXPECTED, "Add outside Begin..End on handle " + std::to_string(handle));
    auto& objects = registration.objects;
    // A linear search keeps each object id once, in the order first added, so the grant counts
    // distinct ids.
    if (std::find(objects.begin(), objects.end(), objectId) == objects.end())
      objects.push_back(objectId);
  });
}

HRESULT ObjectRegistry::End(LONG handle) {
  return HostMethod([&] {
    LONG driverId = 0;
    LONG granted = 0;
    {
      std::lock_guard lock(mutex_);
      Registration& registration = Find(handle);
      if (!registration.open)
        throw HostError(E_UNEXPECTED, "End without Begin on handle " + std::to_string(handle));
      registration.open = false;
      driverId = registration.driverId;
      // With objects {5, 9, 12} and a grant limit of 2, granted is min(3, 2) = 2; with no limit it
      // is 3.
      granted = static_cast<LONG>(registration.objects.size());
      if (grantLimit_)
        granted = std::min(granted, *grantLimit_);
    }
    // The locked scope has ended by now: a driver id with no attached instance still closes the
    // registration and returns S_OK, only without a callback.
    const auto instance = drivers_->Instance(driverId);
    if (!instance)
      return;
    hostThread_.Post([instance, handle, granted] {
      const HRESULT hr = instance->RegistryDone(handle, granted);
      if (FAILED(hr))
        throw std::runtime_error("RegistryDone failed: " + com::HResultText(hr));
    });
  });
}

HRESULT ObjectRegistry::Refresh(LONG kind) {
  return HostMethod([&] {
    for (const auto& attached : drivers_->Instances()) {
      // A named copy, not a structured binding: clang before 16 cannot capture those.
      const com::ComPtr<IBCustomDeviceInst> instance = attached.second;
      // OpenHandle takes mutex_ itself, once per instance, so every instance gets its own handle,
      // numbered in the order Instances() yields them.
      const LONG handle = OpenHandle(kind, attached.first);
      hostThread_.Post([instance, handle] {
        const HRESULT hr = instance->SetRegistryHandle(handle);
        if (FAILED(hr))
          throw std::runtime_error("SetRegistryHandle failed: " + com::HResultText(hr));
      });
    }
  });
}

}  // namespace host::services
