#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "common/com/Types.h"
#include "testing/ScriptedPeer.h"

// A FireSec integration client whose event journal grows while it flows: every `gap` it adds one
// event on a zone and pushes it, alone, to the driver's notification server, and forgets it when
// the push fails, as the integration client does; the driver has to pull what it missed
// ("Events:N:M", the events numbered above N). Every event carries a time of its own, one second
// after the one before, so that an entry of the host's journal tells which event it stands for.
class JournalPeer {
 public:
  explicit JournalPeer(int zone);
  ~JournalPeer();
  JournalPeer(const JournalPeer&) = delete;
  JournalPeer& operator=(const JournalPeer&) = delete;

  // Where it answers the driver's commands (the driver's "portclient").
  int Port() const { return peer_.Port(); }

  void StartFlow(int notificationPort, std::chrono::milliseconds gap);
  // Returns once no event is being added or pushed any more.
  void StopFlow();

  // The newest event number; 0 while the journal is empty.
  std::uint32_t LastNumber() const;

  // The event number whose time is `eventTime` (local time as an automation date), as the host's
  // journal keeps it; 0 and below for a time before the first event.
  static std::int64_t NumberAt(DATE eventTime);

 private:
  pyravex::testkit::PeerReply Answer(const std::string& command) const;
  // The "Events" document of the events numbered `first` to `last`.
  std::string EventsDocument(std::uint32_t first, std::uint32_t last) const;

  const std::string zone_;
  mutable std::mutex mutex_;
  std::uint32_t lastNumber_ = 0;  // guarded by mutex_
  pyravex::testkit::ScriptedPeer peer_;
  std::jthread flow_;
};
