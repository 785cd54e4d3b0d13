/*
 * Prints a host's changes and notes from a thread of its own. Show, Note and Warn stamp each line
 * with the current time and append it under the mutex through Queue. Run takes one line at a time
 * and prints it with the lock released, so callers are never held while a stream writes. Finish
 * sets finishing_, after which Queue drops new lines, and joins the thread once the queue is
 * drained. Describe and Object turn a change into text, looking names up through nameOf_ on the
 * view's thread.
 */
#include "host/run/LiveView.h"

#include <cmath>

#include "host/base/OleDate.h"

namespace host::run {

namespace {

// An event whose own time is further than this from when it was posted shows both times (events
// taken over from the FireSec journal carry the time they happened there).
constexpr double kSecondInDays = 1.0 / 86400.0;

// Merges the lambdas passed to it into one visitor for std::visit.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The value 4 with "alarm" gives "4 (alarm)", and 9 with no meaning gives "9".
std::string WithMeaning(LONG value, const std::string& meaning) {
  return meaning.empty() ? std::to_string(value) : std::to_string(value) + " (" + meaning + ")";
}

}  // namespace

// thread_ is declared last, so it starts only after every other member is built and Run sees them
// ready.
LiveView::LiveView(std::ostream& out, std::ostream& err, NameLookup nameOf)
    : out_(out), err_(err), nameOf_(std::move(nameOf)), thread_([this] { Run(); }) {}

LiveView::~LiveView() {
  Finish();
}

void LiveView::Show(const core::HostChange& change) {
  Queue(Change{OleDateNow(), change});
}

void LiveView::Note(std::string text) {
  Queue(Text{false, OleDateNow(), std::move(text)});
}

void LiveView::Warn(std::string text) {
  Queue(Text{true, OleDateNow(), std::move(text)});
}

void LiveView::Queue(Line line) {
  {
    std::lock_guard lock(mutex_);
    // Once Finish has begun, lines are dropped instead of queued, so nothing is left behind when
    // the thread ends.
    if (finishing_)
      return;
    queue_.push_back(std::move(line));
  }
  // The wait is notified after the lock is released, so the woken thread can take the lock at
  // once.
  queued_.notify_one();
}

void LiveView::Finish() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  queued_.notify_one();
  // Finish runs again from the destructor, and joinable makes that second call do nothing.
  if (thread_.joinable())
    thread_.join();
}

void LiveView::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return !queue_.empty() || finishing_; });
    // While finishing, the loop keeps printing the lines that are left. It returns only when
    // finishing_ is set and the queue is empty.
    if (queue_.empty())
      return;  // finishing, and everything queued is printed
    const Line line = std::move(queue_.front());
    queue_.pop_front();
    // The lock is released while printing, so other threads can keep queueing lines and nameOf_ is
    // called without it.
    lock.unlock();
    Print(line);
    lock.lock();
  }
}

void LiveView::Print(const Line& line) {
  std::visit(Overloaded{
                 [this](const Text& text) {
                   std::ostream& stream = text.warning ? err_ : out_;
                   stream << FormatOleDate(text.time) << (text.warning ? "  warning  " : "  ")
                          << text.text << std::endl;
                 },
                 [this](const Change& change) {
                   out_ << Describe(change.change, change.seen) << std::endl;
                 },
             },
             line);
}

std::string LiveView::Describe(const core::HostChange& change, DATE seen) {
  return std::visit(
      Overloaded{
          [&](const storage::JournalEntry& event) {
            std::string line = FormatOleDate(event.postedTime) + "  event  #" +
                               std::to_string(event.id) + "  " + Object(event.objectId) +
                               ": code " + WithMeaning(event.code, EventMeaning(event.code));
            // An event time 10 s from the posted time differs by about 0.000116 days, more than
            // kSecondInDays, so both times are shown. Within one second, only the posted time is
            // shown.
            if (std::fabs(event.eventTime - event.postedTime) > kSecondInDays)
              line += ", happened " + FormatOleDate(event.eventTime);
            return line;
          },
          [&](const core::StateChanged& state) {
            // State changes and configuration notices carry no time of their own, so they show the
            // time the line was queued.
            return FormatOleDate(seen) + "  state  " + Object(state.nodeId) + ": " +
                   WithMeaning(state.state, StateMeaning(state.state));
          },
          [&](const core::ConfigurationChanged& notice) {
            return FormatOleDate(seen) + "  config driver type " +
                   std::to_string(notice.driverType) + " was reconfigured (argument " +
                   std::to_string(notice.argument) + ")";
          },
      },
      change);
}

std::string LiveView::Object(LONG nodeId) {
  std::string name;
  // A throwing lookup leaves the name empty, so node 12 is printed as 12 "".
  try {
    name = nameOf_(nodeId);
  } catch (const std::exception&) {
    // The line is still worth printing without the name.
  }
  return std::to_string(nodeId) + " \"" + name + "\"";
}

std::string LiveView::StateMeaning(LONG state) {
  switch (state) {
    case 1:
      return "not guarded";
    case 2:
      return "no link";
    case 4:
      return "alarm";
    case 5:
      return "malfunction";
    case 34:
      return "normal";
    case 49:
      return "warning";
    default:
      return {};
  }
}

std::string LiveView::EventMeaning(LONG code) {
  switch (code) {
    case 1:
      return "link to the FireSec client up";
    case 2:
      return "link to the FireSec client lost";
    case 3:
      return "the notification server cannot listen";
    case 4:
    case 7:
      return "not a guard zone";
    case 5:
      return "command refused";
    case 21:
      return "the configuration window could not be opened";
    case 121:
      return "device link lost";
    case 376:
      return "device link restored";
    default:
      return {};
  }
}

}  // namespace host::run
