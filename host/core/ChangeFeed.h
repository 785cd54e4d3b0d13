#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "common/com/Types.h"
#include "host/storage/EventJournal.h"

namespace host::core {

// What a core reports to its observers (the live view of a running host).
struct StateChanged {
  LONG nodeId;
  LONG state;
};
struct ConfigurationChanged {
  LONG driverType;
  LONG argument;
};
using HostChange = std::variant<storage::JournalEntry, StateChanged, ConfigurationChanged>;

// Hands every change to the observers that subscribed: a state change on the thread that made
// it (a plug-in's thread) once the tree holds it, an event on the live writer's thread once the
// journal holds it, a configuration notice on the thread that announced it; never with a host
// lock held. Calls to one observer never overlap, calls to different observers may. An observer
// must be quick and must not throw.
//
// Locking: `mutex_` guards `observers_`, a list that is replaced, never changed, so that a publish
// (one for every state change) takes it without a copy; each observer's own mutex is held while
// it runs, so that Unsubscribe (which takes it) returns only once no call to that observer is
// under way. An observer may end its own subscription from inside its call.
class ChangeFeed {
 public:
  using Observer = std::function<void(const HostChange&)>;

  // Ends the subscription when it goes.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe();

   private:
    friend class ChangeFeed;
    struct Entry;
    Subscription(std::weak_ptr<ChangeFeed*> feed, std::shared_ptr<Entry> entry)
        : feed_(std::move(feed)), entry_(std::move(entry)) {}

    std::weak_ptr<ChangeFeed*> feed_;
    std::shared_ptr<Entry> entry_;
  };

  ChangeFeed() = default;
  ChangeFeed(const ChangeFeed&) = delete;
  ChangeFeed& operator=(const ChangeFeed&) = delete;

  [[nodiscard]] Subscription Subscribe(Observer observer);
  void Publish(const HostChange& change);

 private:
  void Remove(const std::shared_ptr<Subscription::Entry>& entry);

  using Observers = std::vector<std::shared_ptr<Subscription::Entry>>;

  std::mutex mutex_;
  std::shared_ptr<const Observers> observers_ = std::make_shared<Observers>();  // guarded by mutex_
  // Lets a subscription that outlives the feed know it is gone.
  std::shared_ptr<ChangeFeed*> self_ = std::make_shared<ChangeFeed*>(this);
};

}  // namespace host::core
