#include "driver/link/TCommandThread.h"

#include <algorithm>

#include "common/log/ExceptionLogger.h"
#include "common/log/LogFile.h"
#include "driver/protocol/TCommandList.h"

namespace pyravex {
namespace {

constexpr std::string_view kPing = "Ping";
constexpr std::string_view kPong = "Pong";
// How often a stop that waits looks at a thread that ended without saying so, and how often a
// forced stop repeats its abort.
constexpr std::chrono::milliseconds kStopPollInterval{20};

}  // namespace

TCommandThread::TCommandThread(LinkOwner& owner, std::string url, TCommandList& queue,
                               FireSecClient& client, const LinkTiming& timing, Clock& clock)
    : TCOMThread(/*createSuspended=*/false, /*multiThreaded=*/true),
      Owner(owner),
      Queue(queue),
      Url(std::move(url)),
      Client(client),
      Timing(timing),
      Time(clock) {
  if (Owner.LoggingEnabled())
    Log.emplace(Owner.LogsFolder() / "Commands.xml");
}

TCommandThread::~TCommandThread() {
  // The loop uses this object's members: it ends before they go.
  try {
    Stop();
  } catch (...) {
    logging::LogText("TCommandThread.Destroy: Exception");
    logging::LogCaughtException();
  }
}

void TCommandThread::Stop() {
  Terminate();
  {
    // Taken so that a pause that has just checked Terminated() is waiting when it is woken.
    std::lock_guard lock(StateLock);
  }
  StateChanged.notify_all();
  if (!WaitEnded(Timing.WorkerStopWait)) {
    // Forced: the loop is held by an exchange. The abort is repeated because one that lands
    // while the exchange is still opening its connection finds nothing to shut down yet.
    const Clock::TimePoint deadline = Time.Now() + Timing.WorkerForcedWait;
    do {
      Client.Abort(Ticket);
    } while (!WaitEnded(kStopPollInterval) && Time.Now() < deadline);
  }
  // A thread cannot be killed; one that outlived both waits is still waited for here, since it
  // uses this object.
  WaitFor();
}

void TCommandThread::ExecuteCOM() {
  struct EndMark {
    TCommandThread& Worker;
    ~EndMark() { Worker.MarkEnded(); }
  } endMark{*this};
  while (RunRound()) {
  }
}

bool TCommandThread::RunRound() {
  try {
    // The keep-alive goes into the queue in the same step that finds it empty, so that a command
    // queued meanwhile waits behind it instead of being taken for it.
    const bool pingDue = IdleRounds + 1 >= kIdleRoundsBeforePing;
    const std::optional<TCommand> front = Queue.FrontOrAppend(
        pingDue ? std::optional<TCommand>(TCommand{std::string(kPing), 0, true}) : std::nullopt);
    if (!front) {
      ++IdleRounds;
      return Pause(Timing.IdleRound);
    }
    IdleRounds = 0;
    const std::string current = front->CommandText;
    if (current != kPing && Log)
      Log->Outgoing(current);

    const std::optional<std::string> reply = SendUntilAnswered(current);
    if (!reply)
      return false;
    if (!LinkUp)
      Owner.OnLinkChanged(true);
    if (Terminated())
      return false;
    if (*reply != kPong && Log)
      Log->Incoming(*reply);
    LinkUp = true;
    MayReportLoss = true;

    if (Terminated())
      return false;
    ReportAnswer(current, *reply);
    return Pause(Timing.AnsweredPause);
  } catch (...) {
    // Nothing above is meant to throw (the owner's reports catch their own failures); should
    // something still fail, the round is given up and the loop goes on.
    logging::LogText("TCommandThread.Execute: Exception");
    logging::LogCaughtException();
    return Pause(Timing.RetryPause);
  }
}

std::optional<std::string> TCommandThread::SendUntilAnswered(const std::string& current) {
  int failures = 0;
  while (!Terminated()) {
    std::string reply = Client.Exchange(Url, current, Ticket);
    if (!reply.empty())
      return reply;
    if (++failures == kAttemptsBeforeLinkLoss) {
      failures = 0;
      // Reported once per loss, also when the link was never up since the start.
      if (LinkUp || MayReportLoss) {
        Owner.OnLinkChanged(false);
        LinkUp = false;
        MayReportLoss = false;
      }
    }
    if (!Pause(Timing.RetryPause))
      break;
  }
  return std::nullopt;
}

void TCommandThread::ReportAnswer(const std::string& current, const std::string& reply) {
  // The answered command is the front entry: only this thread removes entries.
  const std::optional<TCommand> answered = Queue.RemoveFront();
  if (answered && answered->ObjectId >= 0 && reply != kPong)
    Owner.HandleReply(reply, current, answered->ExpectOk, answered->ObjectId);
}

bool TCommandThread::Pause(std::chrono::milliseconds pause) {
  std::unique_lock lock(StateLock);
  return !Time.WaitUntil(lock, StateChanged, Time.Now() + pause, [this] { return Terminated(); });
}

void TCommandThread::MarkEnded() {
  {
    std::lock_guard lock(StateLock);
    Ended = true;
  }
  StateChanged.notify_all();
}

bool TCommandThread::WaitEnded(std::chrono::milliseconds timeout) {
  const Clock::TimePoint deadline = Time.Now() + timeout;
  std::unique_lock lock(StateLock);
  // Finished() covers a thread that ended before its loop started (COM would not initialise),
  // which says so to nobody: it is looked at every poll interval.
  const auto ended = [this] { return Ended || Finished(); };
  while (!ended()) {
    const Clock::TimePoint now = Time.Now();
    if (now >= deadline)
      return false;
    Time.WaitUntil(lock, StateChanged, std::min(deadline, now + kStopPollInterval), ended);
  }
  return true;
}

}  // namespace pyravex
