#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/com/Types.h"
#include "host/storage/EventJournal.h"
#include "host/storage/HostDatabase.h"
#include "host/storage/ParamValue.h"

namespace host::storage {

// An event as a plug-in posted it, before the journal holds it.
struct PostedEvent {
  LONG objectId = 0;
  LONG code = 0;
  DATE eventTime = 0;
  DATE postedTime = 0;
};

// Stores what changes while drivers run (the live values of stored nodes and the event journal)
// behind its callers, in group commits on a thread of its own: what is given within kGathering,
// and whatever is given while one commit runs, goes into one transaction, so that the file keeps
// up with any rate of changes and a caller never waits on the file for a state or an event.
//
// What the file holds when:
// - a state: within kGathering and one commit of being set; of several states of a node set
//   meanwhile only the last is written;
// - a runtime value: when WriteRuntimeParam's future is ready; it fails with its commit;
// - an event: in one transaction with the next runtime value that the thread which posted it
//   writes. A driver posts the events of the peer's journal and then records the number of the
//   last one as a runtime value, so that the two reach the file together or not at all: after a
//   crash the driver takes the journal again from the last number stored, and no event is lost
//   or stored twice. An event whose thread writes no runtime value within `eventHold` is committed
//   without one.
// Transactions with events or runtime values are synced to disk (synchronous FULL); those with
// states only survive a crash of the process, and a power loss may take the last of them.
//
// A commit that fails fails its runtime writes (their callers get the error) and drops its
// events: those of a runtime write are its caller's to take again, those committed on their own
// are counted in the failure report. Its states are kept and tried again after kRetryPause.
//
// Locking: `mutex_` guards every member below it. The observers run on the writer's thread
// without any lock held, before the runtime writes of the same commit are reported done.
class LiveWriter {
 public:
  using EventsStored = std::function<void(const std::vector<JournalEntry>&)>;
  using FailureReport = std::function<void(const std::string&)>;

  static constexpr std::chrono::milliseconds kGathering{2};
  static constexpr std::chrono::seconds kRetryPause{1};

  // `onStored` gets the entries of each commit that stored events, in journal order;
  // `onFailure` a line for the first failed commit of a run of failures, for each that loses
  // events, and for the recovery; `eventHold` is how long an event waits for its thread's
  // runtime value.
  LiveWriter(std::shared_ptr<HostDatabase> database, EventsStored onStored, FailureReport onFailure,
             std::chrono::milliseconds eventHold);
  LiveWriter(const LiveWriter&) = delete;
  LiveWriter& operator=(const LiveWriter&) = delete;
  // Commits what is pending, held events too (once; a failure is reported), then stops.
  ~LiveWriter();

  // The node must be stored: a node the file does not hold is written by its commit.
  void WriteState(LONG nodeId, LONG state);
  // Held for the calling thread (see above).
  void PostEvent(const PostedEvent& event);
  // Written with the calling thread's held events. The future is ready when the commit is done;
  // it holds the commit's failure.
  [[nodiscard]] std::future<void> WriteRuntimeParam(LONG nodeId, std::string name,
                                                    ParamValue value);
  // Whose held events a flush commits: every thread's (the thread that has just posted an event
  // of the peer's journal then gets its runtime value stored apart), or the caller's only.
  enum class Held { OfEveryThread, OfThisThread };
  // Commits everything given so far, with the held events named, and waits for it. A failure is
  // reported as any other.
  void Flush(Held held = Held::OfEveryThread);

 private:
  using Clock = std::chrono::steady_clock;

  // An event with its place in the order of posting.
  struct QueuedEvent {
    PostedEvent event;
    std::uint64_t order = 0;
  };
  struct HeldEvents {
    std::vector<QueuedEvent> events;
    Clock::time_point since;
  };
  struct RuntimeWrite {
    LONG nodeId = 0;
    std::string name;
    ParamValue value;
    std::vector<QueuedEvent> events;  // the writer thread's held events
    std::promise<void> done;
  };
  // One transaction's worth.
  struct Batch {
    std::unordered_map<LONG, LONG> states;
    std::vector<RuntimeWrite> runtime;
    std::vector<QueuedEvent> events;  // committed on their own
    std::vector<std::promise<void>> flushes;

    bool Empty() const;
  };

  void Run();
  // The calling thread's held events, no longer held.
  std::vector<QueuedEvent> TakeOwnHeldEvents();
  // Moves the held events of every thread that has held them since before `cutoff` into the
  // pending batch.
  void ReleaseHeldEvents(Clock::time_point cutoff);
  bool ReadyToCommit(Clock::time_point now) const;
  // When states and lone events are due: gathered long enough, and not before a retry.
  Clock::time_point GatheredDue() const;
  Clock::time_point NextWake() const;
  // Notes that a state or an event has come, and wakes the writer when it has nothing to wait
  // for yet.
  void Gathering();
  // Wakes the writer at once (a runtime write or a flush waits for it).
  void WakeWriter();
  // Writes one batch in one transaction and reports the outcome. Without `mutex_`.
  void Commit(Batch& batch);
  std::vector<JournalEntry> Write(Connection& connection, Batch& batch);
  void Failed(Batch& batch, const std::string& why, const std::exception_ptr& failure);

  const std::shared_ptr<HostDatabase> database_;
  const EventsStored onStored_;
  const FailureReport onFailure_;
  const std::chrono::milliseconds eventHold_;

  std::mutex mutex_;
  std::condition_variable wake_;
  Batch pending_;
  std::unordered_map<std::thread::id, HeldEvents> held_;
  std::uint64_t nextOrder_ = 0;
  Clock::time_point gatheredAt_;  // when what is pending now began to gather
  Clock::time_point retryAt_;     // states and lone events wait for it after a failure
  bool releaseHeld_ = false;      // a flush asks for every thread's held events
  bool writerWaiting_ = false;
  bool stopping_ = false;

  bool failing_ = false;  // the last commit failed; the writer's thread only
  std::thread thread_;    // last: starts when everything above is ready
};

}  // namespace host::storage
