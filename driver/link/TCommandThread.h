#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "common/threads/COMThread.h"
#include "driver/link/Clock.h"
#include "driver/link/ExchangeLog.h"
#include "driver/link/FireSecClient.h"
#include "driver/link/LinkTiming.h"
#include "driver/protocol/FireSecLink.h"
#include "driver/protocol/LinkOwner.h"

namespace pyravex {

class TCommandList;

// The command worker of one driver instance: sends the commands of the instance's queue to the
// FireSec integration client strictly one after another through the module's shared client, keeps
// the link alive with "Ping" when there is nothing to send, decides when the link is up or lost,
// writes the exchange log, and hands each reply back to the instance.
//
// Made running (multithreaded COM) by Thread::Create; ended by Stop (or the destructor).
//
// Threads: the loop runs on the worker's own thread and is the only reader and remover of the
// queue's front; it takes the queue lock only inside the short TCommandList operations. Stop runs
// on a host thread; `StateLock` guards `Ended` and carries the wake-ups of pauses and of Stop.
// The owner, the queue, the client and the clock are not owned and outlive the worker. Every
// pause and every wait of a stop runs on the clock.
class TCommandThread final : public threads::TCOMThread, public CommandWorker {
 public:
  static constexpr int kIdleRoundsBeforePing = 5;
  static constexpr int kAttemptsBeforeLinkLoss = 3;

  // Opens the exchange log when the owner's logging is on (a file error throws FileWriteError,
  // and no thread starts).
  TCommandThread(LinkOwner& owner, std::string url, TCommandList& queue, FireSecClient& client,
                 const LinkTiming& timing, Clock& clock);
  ~TCommandThread() override;

  // Asks the loop to end and waits WorkerStopWait; then aborts the pending exchange and waits
  // WorkerForcedWait more. Returns once the thread has ended. Idempotent.
  void Stop() override;

 protected:
  void ExecuteCOM() override;

 private:
  // One pass of the loop: one command sent and answered, or one idle round; false once the loop
  // must end.
  bool RunRound();
  // Sends `current` until it is answered; the reply, or nullopt when the loop must end.
  std::optional<std::string> SendUntilAnswered(const std::string& current);
  void ReportAnswer(const std::string& current, const std::string& reply);
  // Waits `pause` or until Stop; false when the loop must end.
  bool Pause(std::chrono::milliseconds pause);
  void MarkEnded();
  bool WaitEnded(std::chrono::milliseconds timeout);

  LinkOwner& Owner;
  TCommandList& Queue;
  const std::string Url;
  FireSecClient& Client;
  const LinkTiming Timing;
  Clock& Time;
  std::optional<ExchangeLog> Log;  // while the owner's logging is on; the worker's thread only
  FireSecClient::ExchangeTicket Ticket;

  // The loop's own state: the worker's thread only.
  int IdleRounds = 0;
  bool LinkUp = false;
  bool MayReportLoss = true;

  std::mutex StateLock;
  std::condition_variable StateChanged;
  bool Ended = false;  // guarded by StateLock: the loop has returned
};

}  // namespace pyravex
