/*
 * Runs a change feed's subscriptions. Subscribing or removing swaps in a new copy of the observer
 * list. A publish takes the current list and calls each active observer under that observer's own
 * lock. A subscription ends by clearing its flag under that lock, then removing itself from the
 * feed if the feed still exists.
 */
#include "host/core/ChangeFeed.h"

#include <algorithm>

namespace host::core {

struct ChangeFeed::Subscription::Entry {
  explicit Entry(Observer observer) : observer(std::move(observer)) {}

  // Recursive, so an observer can end its own subscription from inside its own call.
  std::recursive_mutex running;  // held while `observer` runs
  bool active = true;            // guarded by running
  Observer observer;
};

ChangeFeed::Subscription& ChangeFeed::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Unsubscribe();
    feed_ = std::move(other.feed_);
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void ChangeFeed::Subscription::Unsubscribe() {
  if (!entry_)
    return;
  {
    std::lock_guard running(entry_->running);
    // Cleared before removal, so a publish that already took the old list skips this observer.
    entry_->active = false;
  }
  // The feed is only reached while it lives; its owner does not destroy it during a call.
  if (const auto feed = feed_.lock())
    (*feed)->Remove(entry_);
  entry_.reset();
  feed_.reset();
}

ChangeFeed::Subscription ChangeFeed::Subscribe(Observer observer) {
  auto entry = std::make_shared<Subscription::Entry>(std::move(observer));
  {
    std::lock_guard lock(mutex_);
    auto observers = std::make_shared<Observers>(*observers_);
    observers->push_back(entry);
    observers_ = std::move(observers);
  }
  return Subscription(self_, std::move(entry));
}

void ChangeFeed::Publish(const HostChange& change) {
  std::shared_ptr<const Observers> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (const auto& entry : *observers) {
    std::lock_guard running(entry->running);
    if (entry->active)
      entry->observer(change);
  }
}

void ChangeFeed::Remove(const std::shared_ptr<Subscription::Entry>& entry) {
  std::lock_guard lock(mutex_);
  auto observers = std::make_shared<Observers>(*observers_);
  std::erase(*observers, entry);
  observers_ = std::move(observers);
}

}  // namespace host::core
