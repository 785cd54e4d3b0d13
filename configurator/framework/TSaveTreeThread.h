#pragma once

#include <exception>

#include <QThread>

#include "common/com/ComPtr.h"
#include "common/host/Core.h"
#include "common/host/DeviceTree.h"

namespace pyratune {

// The worker of a background save: commits the driver subtree of one host node through the core's
// device tree, with COM initialised on its own thread. It touches no widget; its end reaches the UI
// thread through QThread::finished. Failure() may be read once the thread has finished.
class TSaveTreeThread : public QThread {
 public:
  TSaveTreeThread(com::ComPtr<IBCore> core, com::ComPtr<IBSubDevice> subDevice)
      : core_(std::move(core)), subDevice_(std::move(subDevice)) {}

  // What the commit threw; null after a successful commit.
  std::exception_ptr Failure() const { return failure_; }

 protected:
  void run() override;

 private:
  const com::ComPtr<IBCore> core_;
  const com::ComPtr<IBSubDevice> subDevice_;
  std::exception_ptr failure_;  // written by the worker before it finishes
};

}  // namespace pyratune
