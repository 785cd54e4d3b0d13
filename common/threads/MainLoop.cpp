#include "common/threads/MainLoop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "common/com/MainThread.h"
#include "common/log/TracedException.h"

namespace threads {

class MainLoop::JobQueue {
 public:
  // Called on any thread other than main: queues the job and waits until it has run. The job's
  // exception is rethrown here.
  void Dispatch(const std::function<void()>& job) {
    auto pending = std::make_shared<PendingJob>(job);
    std::unique_lock guard(lock_);
    if (closed_)
      throw logging::TracedException("The main loop has stopped");
    jobs_.push_back(pending);
    arrived_.notify_all();
    done_.wait(guard, [&] { return pending->done; });
    if (pending->error)
      std::rethrow_exception(pending->error);
  }

  void Serve(const std::function<bool()>& finished) {
    std::unique_lock guard(lock_);
    for (;;) {
      RunQueued(guard);
      guard.unlock();
      const bool done = finished();
      guard.lock();
      if (done)
        return;
      arrived_.wait_for(guard, kFinishedPoll, [this] { return !jobs_.empty(); });
    }
  }

  void Run() {
    std::unique_lock guard(lock_);
    for (;;) {
      RunQueued(guard);
      if (quit_) {
        quit_ = false;
        return;
      }
      arrived_.wait(guard, [this] { return !jobs_.empty() || quit_; });
    }
  }

  void Quit() {
    std::lock_guard guard(lock_);
    quit_ = true;
    arrived_.notify_all();
  }

  bool HasPending() const {
    std::lock_guard guard(lock_);
    return !jobs_.empty();
  }

  // Refuses further jobs and fails those still queued.
  void Close() {
    std::lock_guard guard(lock_);
    closed_ = true;
    for (const auto& pending : jobs_) {
      pending->error =
          std::make_exception_ptr(logging::TracedException("The main loop has stopped"));
      pending->done = true;
    }
    jobs_.clear();
    done_.notify_all();
  }

 private:
  static constexpr std::chrono::milliseconds kFinishedPoll{10};

  struct PendingJob {
    explicit PendingJob(const std::function<void()>& job) : job(job) {}
    const std::function<void()>& job;  // owned by the waiting caller
    std::exception_ptr error;
    bool done = false;
  };

  // Runs every queued job, the lock released while each one runs.
  void RunQueued(std::unique_lock<std::mutex>& guard) {
    while (!jobs_.empty()) {
      const std::shared_ptr<PendingJob> pending = jobs_.front();
      jobs_.pop_front();
      guard.unlock();
      std::exception_ptr error;
      try {
        pending->job();
      } catch (...) {
        error = std::current_exception();
      }
      guard.lock();
      pending->error = error;
      pending->done = true;
      done_.notify_all();
    }
  }

  mutable std::mutex lock_;  // guards jobs_, quit_, closed_ and every PendingJob's error and done
  std::condition_variable arrived_;  // the main thread waits for jobs or Quit
  std::condition_variable done_;     // callers wait for their job
  std::deque<std::shared_ptr<PendingJob>> jobs_;
  bool quit_ = false;
  bool closed_ = false;
};

MainLoop::MainLoop() : queue_(std::make_shared<JobQueue>()) {
  com::MarkMainThread();
}

MainLoop::~MainLoop() {
  if (installed_) {
    com::SetMainThreadDispatcher({});
    com::SetMainThreadWaiter({});
  }
  queue_->Close();
}

void MainLoop::Install() {
  com::SetMainThreadDispatcher(
      [queue = queue_](const std::function<void()>& job) { queue->Dispatch(job); });
  com::SetMainThreadWaiter(
      [queue = queue_](const std::function<bool()>& finished) { queue->Serve(finished); });
  installed_ = true;
}

void MainLoop::Run() {
  queue_->Run();
}

void MainLoop::Quit() {
  queue_->Quit();
}

void MainLoop::ServeUntil(const std::function<bool()>& finished) {
  queue_->Serve(finished);
}

bool MainLoop::HasPendingJobs() const {
  return queue_->HasPending();
}

}  // namespace threads
