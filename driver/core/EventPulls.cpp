/*
 * Keeps the pull state in three flags under one mutex. WantLocked is the only place a pull is
 * started: it marks one as under way, or, when one already is, asks for another to follow it.
 */
#include "driver/core/EventPulls.h"

namespace pyravex {

bool EventPulls::Want() {
  std::lock_guard lock(mutex_);
  return WantLocked();
}

bool EventPulls::StoreFailed() {
  std::lock_guard lock(mutex_);
  owed_ = true;
  return WantLocked();
}

void EventPulls::MayHaveMissed() {
  std::lock_guard lock(mutex_);
  owed_ = true;
}

void EventPulls::NothingNewer() {
  std::lock_guard lock(mutex_);
  if (!underWay_)
    owed_ = false;
}

EventPulls::PushVerdict EventPulls::BeforePush() {
  std::lock_guard lock(mutex_);
  if (!owed_)
    return PushVerdict::Take;
  return WantLocked() ? PushVerdict::RefuseAndPull : PushVerdict::Refuse;
}

bool EventPulls::PullEnded(bool stored) {
  std::lock_guard lock(mutex_);
  underWay_ = false;
  // A stored pull clears the debt only when no follow-up is asked for, because the follow-up pull
  // decides.
  if (stored && !again_)
    owed_ = false;
  if (!again_)
    return false;  // a pull that failed is repeated by the next push or the next link-up
  again_ = false;
  return WantLocked();
}

void EventPulls::QueueCleared() {
  std::lock_guard lock(mutex_);
  underWay_ = false;
  // Clearing again_ here too keeps a follow-up from being asked for a pull that was dropped with
  // the queue.
  again_ = false;
}

bool EventPulls::WantLocked() {
  if (underWay_) {
    again_ = true;
    return false;
  }
  underWay_ = true;
  return true;
}

}  // namespace pyravex
