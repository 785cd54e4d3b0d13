#pragma once

#include <mutex>

namespace pyravex {

// When the instance pulls the FireSec event journal ("Events:" + LastMesID + ":0"): one pull at a
// time, so that no two pulls from the same number bring the same events twice, and again until
// the events owed have been stored. Events are owed when the host could not store them, and when
// the peer may have pushed some while the instance was not there to take them (at its start and
// at each link-up, once it has taken any). While events are owed, pushed lists are refused: the
// pull brings their events too, LastMesID must not pass the owed ones, and a list taken while a
// pull is under way would come again with it.
//
// Each call answers whether the caller must queue a pull now; it then counts as under way until
// PullEnded. Any thread; `mutex_` guards the state.
class EventPulls {
 public:
  enum class PushVerdict {
    Take,           // nothing owed
    Refuse,         // owed, and the pull under way is to be followed by another
    RefuseAndPull,  // owed: queue a pull now
  };

  // A pull is wanted: the peer has events after LastMesID.
  bool Want();
  // Some events could not be stored: they are owed until a pull has stored them.
  bool StoreFailed();
  // The peer may hold events after LastMesID that no push will bring: they are owed until a
  // pull has stored them or the peer says it has none (NothingNewer).
  void MayHaveMissed();
  // The peer's newest event is not after LastMesID: nothing is owed, unless a pull is under way
  // (its answer decides).
  void NothingNewer();
  PushVerdict BeforePush();
  // The pull under way has been answered; `stored` when every event it brought was stored.
  bool PullEnded(bool stored);
  // The queue was emptied: no pull is under way any more.
  void QueueCleared();

 private:
  bool WantLocked();

  std::mutex mutex_;
  bool owed_ = false;      // guarded by mutex_
  bool underWay_ = false;  // guarded by mutex_
  bool again_ = false;     // guarded by mutex_: another pull is to follow the one under way
};

}  // namespace pyravex
