/*
 * Runs posted jobs one at a time, in posting order, on a single worker thread. The one condition
 * variable `changed_` wakes the worker for a new job or for stop, and wakes WaitIdle callers
 * whenever a job finishes.
 */
#include "host/services/HostThread.h"

#include <exception>

#include "common/com/Runtime.h"

namespace host::services {

HostThread::HostThread(FailureReporter reportFailure)
    : reportFailure_(std::move(reportFailure)), thread_([this] { Run(); }) {}

HostThread::~HostThread() {
  Stop();
}

void HostThread::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    // Once stopping, new jobs are silently dropped.
    if (stopping_)
      return;
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

bool HostThread::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Both conditions are needed: the queue is already empty while the last job is still running.
  return changed_.wait_for(lock, timeout, [this] { return jobs_.empty() && !busy_; });
}

void HostThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The self-check avoids joining the thread from itself, which std::thread reports as an error.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
    thread_.join();
}

void HostThread::Run() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    // With stopping_ set but jobs still queued, the loop keeps running them until the queue is
    // empty.
    if (jobs_.empty())
      break;  // stopping, and everything queued has run
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked during the job, so Post and WaitIdle work meanwhile and a job can post further
    // jobs.
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      if (reportFailure_)
        reportFailure_(error.what());
    } catch (...) {
      if (reportFailure_)
        reportFailure_("unknown failure");
    }
    job = nullptr;  // release what the job holds before the host thread looks idle
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
  lock.unlock();
  CoUninitialize();
}

}  // namespace host::services
