#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace host::services {

// The host's own thread: runs the calls the host makes on plug-ins (registry results, new
// registry handles, network texts) one at a time, in the order they were posted, and never
// inside the plug-in call that caused them. COM is initialised on it (multithreaded).
//
// Locking: `mutex_` guards `jobs_`, `busy_` and `stopping_`; jobs run without it.
class HostThread {
 public:
  using Job = std::function<void()>;
  // Told why a job failed (it threw); called on the host thread.
  using FailureReporter = std::function<void(const std::string& why)>;

  explicit HostThread(FailureReporter reportFailure);
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;
  // Stop().
  ~HostThread();

  // Queues `job`; ignored once Stop has begun.
  void Post(Job job);

  // Waits until every job posted so far, and those they posted, has run. False on time-out.
  // Must not be called from a job.
  bool WaitIdle(std::chrono::milliseconds timeout);

  // Runs what is queued, then ends the thread. Idempotent; not from a job.
  void Stop();

 private:
  void Run();

  const FailureReporter reportFailure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // started last, after the members it uses
};

}  // namespace host::services
