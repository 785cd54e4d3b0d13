// The background save of a node: TCustomNodeData::SaveInThread and CloseProgress.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "common/host/HostCall.h"
#include "configurator/framework/HostBusy.h"
#include "configurator/framework/TCustomNodeData.h"
#include "configurator/framework/TSaveTreeThread.h"
#include "configurator/framework/WaitWindow.h"

namespace pyratune {

std::chrono::milliseconds TCustomNodeData::WaitWindowDelay{500};

namespace {

// Waits for the worker however the save ends: a running QThread must not be destroyed.
class JoinOnExit {
 public:
  explicit JoinOnExit(QThread& thread) : thread_(thread) {}
  ~JoinOnExit() { thread_.wait(); }
  JoinOnExit(const JoinOnExit&) = delete;
  JoinOnExit& operator=(const JoinOnExit&) = delete;

 private:
  QThread& thread_;
};

}  // namespace

void TCustomNodeData::SaveInThread(const com::ComPtr<IBCore>& core,
                                   const com::ComPtr<IBSubDevice>& subDevice) {
  if (!core)
    throw host::HostCallError(E_POINTER, "TCustomNodeData.SaveInThread: no host core");
  core_ = core;
  const HostBusy busy(*core_.Get(), "TCustomNodeData.SaveInThread");

  // Owned by the configurator's window, which the host's window owns in turn.
  const std::unique_ptr<QDialog> waitWindow = MakeWaitWindow(QApplication::activeWindow());
  {
    std::lock_guard lock(lock_);
    progressForm_ = waitWindow.get();
    saveFinished_ = false;
  }
  TSaveTreeThread worker(core_, subDevice);
  // Queued to this thread; dropped with the wait window if it has not run by then.
  QObject::connect(&worker, &QThread::finished, waitWindow.get(), [this] { CloseProgress(); });
  worker.start();
  const JoinOnExit joined(worker);

  // The UI keeps painting and running its timers while the commit runs; what the user types or
  // clicks waits until the modal wait window holds it off. A quick commit ends the delay early.
  {
    QEventLoop delay;
    QTimer::singleShot(WaitWindowDelay, &delay, &QEventLoop::quit);
    QObject::connect(&worker, &QThread::finished, &delay, &QEventLoop::quit);
    if (!worker.isFinished())
      delay.exec(QEventLoop::ExcludeUserInputEvents);
  }
  {
    std::lock_guard lock(lock_);
    if (!saveFinished_ && !worker.isFinished())
      progressForm_->exec();  // CloseProgress ends it
    progressForm_ = nullptr;
  }
  worker.wait();
  if (const std::exception_ptr failure = worker.Failure())
    std::rethrow_exception(failure);
}

void TCustomNodeData::CloseProgress() {
  std::lock_guard lock(lock_);
  saveFinished_ = true;
  if (progressForm_)
    progressForm_->done(QDialog::Accepted);
}

}  // namespace pyratune
