#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "peer/DocumentWriter.h"
#include "peer/Endpoint.h"
#include "peer/ModelChanges.h"
#include "peer/PeerLog.h"

namespace httplib {
class Client;
}

namespace peer {

// Pushes notifications to the driver's notification server: one HTTP POST to "/" per document,
// strictly in the order they were published, over one keep-alive connection.
//
// Publish turns the changes into documents ("States", "ZoneStates", "Events", "Notification", in
// that order, each only when it has content) on the caller's thread and queues them; the sender
// thread posts them. A document that cannot be delivered (no connection, an error status) is
// dropped: the driver learns the current picture from its next snapshot request anyway. The log
// tells of the first failure and of the recovery, not of every failure in between. At most
// `kMaxQueued` documents wait; beyond that the oldest are dropped.
//
// Threads: Publish from any thread; one sender thread owned by this object; `mutex_` guards the
// queue and the counters. The HTTP client is used by the sender thread only (Stop may abort it).
class PushClient : public ChangeSink {
 public:
  static constexpr std::size_t kMaxQueued = 10000;

  PushClient(Endpoint target, const DocumentWriter& writer, PeerLog& log);
  ~PushClient() override;

  PushClient(const PushClient&) = delete;
  PushClient& operator=(const PushClient&) = delete;

  void Publish(const ModelChanges& changes) override;

  // Waits up to `drain` for the queued documents to go out, then aborts what is in flight and
  // ends the sender. Idempotent.
  void Stop(std::chrono::milliseconds drain = std::chrono::milliseconds(1000));

  std::size_t Delivered() const;
  std::size_t Failed() const;

 private:
  struct Document {
    std::string Root;  // for the log
    std::string Body;
  };

  void Enqueue(std::string root, std::string body);
  void Run();
  // Empty when the driver took the document, else what went wrong.
  std::string Post(const Document& document);

  const Endpoint target_;
  const DocumentWriter& writer_;
  PeerLog& log_;
  std::unique_ptr<httplib::Client> client_;  // sender thread only

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Document> queue_;  // guarded by mutex_
  bool stopping_ = false;       // guarded by mutex_
  bool sending_ = false;        // guarded by mutex_: a document is in flight
  std::size_t delivered_ = 0;   // guarded by mutex_
  std::size_t failed_ = 0;      // guarded by mutex_
  std::thread sender_;
};

}  // namespace peer
