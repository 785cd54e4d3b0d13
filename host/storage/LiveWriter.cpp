/*
 * Implements LiveWriter's group commit. Callers add to the pending batch or to their thread's held
 * events under mutex_. Run, on the writer thread, releases held events that are old enough, takes
 * the batch when it is due and commits it without the lock. Commit picks the durable or ordinary
 * path, Write fills one transaction, and Failed puts states back for a retry and settles every
 * promise.
 */
#include "host/storage/LiveWriter.h"

#include <algorithm>
#include <utility>

#include "host/storage/ParamColumns.h"

namespace host::storage {

bool LiveWriter::Batch::Empty() const {
  return states.empty() && runtime.empty() && events.empty() && flushes.empty();
}

LiveWriter::LiveWriter(std::shared_ptr<HostDatabase> database, EventsStored onStored,
                       FailureReport onFailure, std::chrono::milliseconds eventHold)
    : database_(std::move(database)),
      onStored_(std::move(onStored)),
      onFailure_(std::move(onFailure)),
      eventHold_(eventHold),
      thread_([this] { Run(); }) {}

LiveWriter::~LiveWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Notifies unconditionally; a writer that is not yet waiting sees stopping_ on its next check,
  // and join returns after that final commit.
  wake_.notify_one();
  thread_.join();
}

void LiveWriter::WriteState(LONG nodeId, LONG state) {
  std::lock_guard lock(mutex_);
  pending_.states.insert_or_assign(nodeId, state);
  Gathering();
}

void LiveWriter::PostEvent(const PostedEvent& event) {
  std::lock_guard lock(mutex_);
  // One entry per posting thread. since is stamped only by the first event, so a thread's hold
  // counts from its oldest uncommitted event.
  auto [held, first] = held_.try_emplace(std::this_thread::get_id());
  if (first)
    held->second.since = Clock::now();
  // nextOrder_ numbers the events across all threads, so that Write can restore the order of
  // posting.
  held->second.events.push_back({event, nextOrder_++});
  // The writer learns when these events are due.
  if (first)
    WakeWriter();
}

std::future<void> LiveWriter::WriteRuntimeParam(LONG nodeId, std::string name, ParamValue value) {
  RuntimeWrite write{nodeId, std::move(name), std::move(value), {}, {}};
  std::future<void> done = write.done.get_future();
  std::lock_guard lock(mutex_);
  // The held events are taken under the same lock as the push, so they and the value land in one
  // batch and one transaction.
  write.events = TakeOwnHeldEvents();
  pending_.runtime.push_back(std::move(write));
  WakeWriter();
  return done;
}

void LiveWriter::Flush(Held held) {
  std::future<void> done;
  {
    std::lock_guard lock(mutex_);
    if (held == Held::OfEveryThread) {
      // The writer, not this thread, moves every thread's held events on its next pass, using an
      // unbounded cutoff.
      releaseHeld_ = true;
    } else {
      std::vector<QueuedEvent> own = TakeOwnHeldEvents();
      std::move(own.begin(), own.end(), std::back_inserter(pending_.events));
    }
    // The flush promise travels in the batch. Commit and Failed both set it, so Flush returns
    // normally even when the commit fails.
    done = pending_.flushes.emplace_back().get_future();
    WakeWriter();
  }
  done.wait();
}

std::vector<LiveWriter::QueuedEvent> LiveWriter::TakeOwnHeldEvents() {
  const auto own = held_.find(std::this_thread::get_id());
  if (own == held_.end())
    return {};
  std::vector<QueuedEvent> events = std::move(own->second.events);
  held_.erase(own);
  return events;
}

void LiveWriter::Gathering() {
  // The first of a batch sets when it is due; the writer waits for that time, not for each.
  if (pending_.states.size() + pending_.events.size() != 1)
    return;
  // Runs only when this call made the total exactly 1, starting a batch. For example, states for
  // nodes 4 and then 7 are both due 2 ms after node 4 arrived.
  gatheredAt_ = Clock::now();
  WakeWriter();
}

void LiveWriter::WakeWriter() {
  // A writer busy with a commit looks at the pending batch again before it waits.
  if (writerWaiting_)
    wake_.notify_one();
}

void LiveWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    const Clock::time_point now = Clock::now();
    // With eventHold at 500 ms, a thread holding since t is released on the first pass after t +
    // 500 ms. Stopping or a flush uses the maximum cutoff, which releases all.
    ReleaseHeldEvents(stopping_ || releaseHeld_ ? Clock::time_point::max() : now - eventHold_);
    releaseHeld_ = false;
    if (stopping_ || ReadyToCommit(now)) {
      // The batch is taken whole and committed without the lock, so callers keep filling a fresh
      // one meanwhile.
      Batch batch = std::exchange(pending_, {});
      lock.unlock();
      if (!batch.Empty())
        Commit(batch);
      lock.lock();
      // What a failed last commit kept is not tried again: there is no later.
      if (stopping_)
        return;
      continue;
    }
    writerWaiting_ = true;
    wake_.wait_until(lock, NextWake());
    writerWaiting_ = false;
  }
}

void LiveWriter::ReleaseHeldEvents(Clock::time_point cutoff) {
  for (auto held = held_.begin(); held != held_.end();) {
    if (held->second.since >= cutoff) {
      ++held;
      continue;
    }
    std::move(held->second.events.begin(), held->second.events.end(),
              std::back_inserter(pending_.events));
    held = held_.erase(held);
  }
}

bool LiveWriter::ReadyToCommit(Clock::time_point now) const {
  // Runtime writes and flushes commit at once because their callers wait on them; states and lone
  // events wait for GatheredDue.
  if (!pending_.runtime.empty() || !pending_.flushes.empty())
    return true;
  return (!pending_.states.empty() || !pending_.events.empty()) && now >= GatheredDue();
}

LiveWriter::Clock::time_point LiveWriter::GatheredDue() const {
  // After a failure at 10 s, retryAt_ is 11 s, so states gathered at 10.5 s are due at 11 s, not
  // at 10.502 s.
  return std::max(gatheredAt_ + kGathering, retryAt_);
}

LiveWriter::Clock::time_point LiveWriter::NextWake() const {
  Clock::time_point wake = Clock::time_point::max();
  if (!pending_.states.empty() || !pending_.events.empty())
    wake = GatheredDue();
  for (const auto& [thread, held] : held_)
    wake = std::min(wake, held.since + eventHold_);
  return wake;
}

void LiveWriter::Commit(Batch& batch) {
  std::vector<JournalEntry> stored;
  try {
    const bool durable = !batch.runtime.empty() || !batch.events.empty();
    const auto write = [&](Connection& connection) { stored = Write(connection, batch); };
    if (durable) {
      database_->UseDurably(write);
    } else {
      database_->Use(write);
    }
  } catch (const std::exception& error) {
    Failed(batch, error.what(), std::current_exception());
    return;
  }
  if (failing_ && onFailure_)
    onFailure_("the host stores what changes again");
  failing_ = false;
  if (!stored.empty() && onStored_)
    onStored_(stored);
  for (RuntimeWrite& write : batch.runtime)
    write.done.set_value();
  for (std::promise<void>& flush : batch.flushes)
    flush.set_value();
}

std::vector<JournalEntry> LiveWriter::Write(Connection& connection, Batch& batch) {
  Transaction transaction(connection);
  for (const auto& [nodeId, state] : batch.states) {
    Statement& update = connection.Prepared("UPDATE nodes SET state = ? WHERE id = ?");
    update.BindAll(state, nodeId).Run();
  }

  // The journal takes the events in the order they were posted, whoever posted them.
  std::vector<const QueuedEvent*> events;
  for (const QueuedEvent& event : batch.events)
    events.push_back(&event);
  for (const RuntimeWrite& write : batch.runtime) {
    for (const QueuedEvent& event : write.events)
      events.push_back(&event);
  }
  // Lone events and those carried by runtime writes interleave by posting order. Orders 3 and 5 on
  // their own and 4 with a runtime write are stored as 3, 4, 5.
  std::sort(events.begin(), events.end(),
            [](const QueuedEvent* a, const QueuedEvent* b) { return a->order < b->order; });
  std::vector<JournalEntry> stored;
  stored.reserve(events.size());
  for (const QueuedEvent* queued : events) {
    const PostedEvent& event = queued->event;
    Statement& insert = connection.Prepared(
        "INSERT INTO events (object_id, code, event_time, posted_time) VALUES (?, ?, ?, ?)");
    insert.BindAll(event.objectId, event.code, event.eventTime, event.postedTime).Run();
    stored.push_back(
        {connection.LastInsertId(), event.objectId, event.code, event.eventTime, event.postedTime});
  }

  for (const RuntimeWrite& write : batch.runtime) {
    // A node removed meanwhile gets no value.
    Statement& upsert = connection.Prepared(
        "INSERT INTO runtime_params (node_id, name, type, value) "
        "SELECT ?1, ?2, ?3, ?4 WHERE EXISTS (SELECT 1 FROM nodes WHERE id = ?1) "
        "ON CONFLICT (node_id, name) DO UPDATE SET type = excluded.type, value = excluded.value");
    upsert.BindAll(write.nodeId, write.name);
    BindParam(upsert, 3, write.value);
    upsert.Run();
  }
  transaction.Commit();
  return stored;
}

void LiveWriter::Failed(Batch& batch, const std::string& why, const std::exception_ptr& failure) {
  {
    std::lock_guard lock(mutex_);
    // A state set since is newer than the one that failed.
    for (const auto& [nodeId, state] : batch.states)
      pending_.states.try_emplace(nodeId, state);
    retryAt_ = Clock::now() + kRetryPause;
  }
  // Reports the first failure of a run and every later one that drops events; a run of states-only
  // failures stays quiet until the recovery line.
  if (onFailure_ && (!failing_ || !batch.events.empty())) {
    std::string report = "the host cannot store what changes: " + why;
    if (!batch.events.empty())
      report += "; " + std::to_string(batch.events.size()) + " events are lost";
    if (!batch.states.empty())
      report += "; the states are written again later";
    onFailure_(report);
  }
  failing_ = true;
  // Each runtime future rethrows the commit's exception, while flushes are given a value rather
  // than the error.
  for (RuntimeWrite& write : batch.runtime)
    write.done.set_exception(failure);
  for (std::promise<void>& flush : batch.flushes)
    flush.set_value();
}

}  // namespace host::storage
