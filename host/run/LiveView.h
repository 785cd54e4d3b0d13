#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <variant>

#include "host/core/ChangeFeed.h"

namespace host::run {

// The live view of a running host: every state change, posted event and configuration notice as
// one readable line on `out` as it happens (time, what changed, object id and name, the value and
// what it means), and the host's own notes in the same ordered stream; warnings go to `err`.
//
//   2025-03-01 12:00:03.120  state  12 "ИП 212-64 1": 4 (alarm)
//   2025-03-01 12:00:03.125  event  #57  1 "Рубеж": code 1 (link to the FireSec client up)
//
// Show, Note and Warn only queue the line and return at once, so that a plug-in's thread never
// waits for the terminal; the view's own thread looks names up and prints. Lines come out in the
// order they were queued, and Finish prints every line queued before it.
//
// Locking: `mutex_` guards `queue_` and `finishing_`.
class LiveView {
 public:
  // The name of a node; empty when it has none or is gone. Called on the view's thread.
  using NameLookup = std::function<std::string(LONG nodeId)>;

  LiveView(std::ostream& out, std::ostream& err, NameLookup nameOf);
  // Finish().
  ~LiveView();
  LiveView(const LiveView&) = delete;
  LiveView& operator=(const LiveView&) = delete;

  // Any thread.
  void Show(const core::HostChange& change);
  void Note(std::string text);
  void Warn(std::string text);

  // Prints what is queued and ends the view's thread; later lines are dropped. Idempotent.
  void Finish();

  // What a host state value or an event code posted by the Rubezh driver means; empty when the
  // value has no fixed meaning.
  static std::string StateMeaning(LONG state);
  static std::string EventMeaning(LONG code);

 private:
  struct Text {
    bool warning;
    DATE time;
    std::string text;
  };
  struct Change {
    DATE seen;
    core::HostChange change;
  };
  using Line = std::variant<Text, Change>;

  void Queue(Line line);
  void Run();
  void Print(const Line& line);
  std::string Describe(const core::HostChange& change, DATE seen);
  std::string Object(LONG nodeId);

  std::ostream& out_;
  std::ostream& err_;
  const NameLookup nameOf_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Line> queue_;
  bool finishing_ = false;
  std::thread thread_;  // started last
};

}  // namespace host::run
