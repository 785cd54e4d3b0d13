/*
 * Turns published changes into XML documents on the caller's thread, queues them under `mutex_`,
 * and has one sender thread post them in order. Publish and Enqueue fill the queue, and Run takes
 * one document at a time, marking `sending_` while it is posted. Stop can wait for the queue to
 * drain through the same condition variable. A failed post is counted and dropped. Run logs only
 * the first failure of a run of failures and the recovery after it.
 */
#include "peer/PushClient.h"

#include <httplib.h>

namespace peer {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(2);
constexpr auto kReplyTimeout = std::chrono::seconds(5);

}  // namespace

PushClient::PushClient(Endpoint target, const DocumentWriter& writer, PeerLog& log)
    : target_(std::move(target)),
      writer_(writer),
      log_(log),
      client_(std::make_unique<httplib::Client>(target_.Host, target_.Port)) {
  // The timeouts bound how long one post can hold the sender when the driver is slow or absent.
  client_->set_keep_alive(true);
  client_->set_connection_timeout(kConnectTimeout);
  client_->set_read_timeout(kReplyTimeout);
  client_->set_write_timeout(kReplyTimeout);
  // Started last, once the client is configured.
  sender_ = std::thread([this] { Run(); });
}

PushClient::~PushClient() {
  Stop(std::chrono::milliseconds(0));
}

void PushClient::Publish(const ModelChanges& changes) {
  // The four documents are queued in this fixed order, each only when it has content.
  if (!changes.Devices.empty())
    Enqueue("States", writer_.States(changes.Devices));
  if (!changes.Zones.empty())
    Enqueue("ZoneStates", writer_.ZoneStates(changes.Zones));
  if (!changes.Events.empty())
    Enqueue("Events", writer_.Events(changes.Events));
  if (changes.Status)
    Enqueue("Notification", writer_.Status(*changes.Status));
}

void PushClient::Enqueue(std::string root, std::string body) {
  std::size_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopping_)
      return;
    queue_.push_back({std::move(root), std::move(body)});
    // The oldest documents are dropped first and counted as failed. With 10000 waiting, one more
    // drops one.
    while (queue_.size() > kMaxQueued) {
      queue_.pop_front();
      ++dropped;
      ++failed_;
    }
  }
  changed_.notify_all();
  // Logged after the lock is released.
  if (dropped)
    log_.Write("push queue full: dropped the oldest document");
}

void PushClient::Stop(std::chrono::milliseconds drain) {
  {
    std::unique_lock lock(mutex_);
    // sending_ matters because the queue is already empty while the last document is in flight.
    // With drain 0, as from the destructor, the predicate is tested once and no wait happens.
    changed_.wait_for(lock, drain, [this] { return queue_.empty() && !sending_; });
    stopping_ = true;
    // What is still queued is discarded without being counted.
    queue_.clear();
  }
  changed_.notify_all();
  // Aborts a post in flight, so the join does not wait out the reply timeout.
  client_->stop();
  if (sender_.joinable())
    sender_.join();
}

std::size_t PushClient::Delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

std::size_t PushClient::Failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void PushClient::Run() {
  std::size_t lostInRow = 0;
  for (;;) {
    Document document;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // stopping_ is tested first, so a stop ends the sender even while documents are still
      // queued.
      if (stopping_)
        return;
      document = std::move(queue_.front());
      queue_.pop_front();
      sending_ = true;
    }
    const std::string failure = Post(document);
    {
      std::lock_guard lock(mutex_);
      sending_ = false;
      ++(failure.empty() ? delivered_ : failed_);
    }
    // Wakes a Stop waiting for the drain.
    changed_.notify_all();
    if (failure.empty()) {
      if (lostInRow > 0) {
        log_.Write("push to " + target_.ToString() + " works again; " + std::to_string(lostInRow) +
                   " documents were lost");
      }
      log_.Write("pushed " + document.Root);
      lostInRow = 0;
    } else {
      // lostInRow counts failures in a row. Three failures and then a success log one failure
      // line, then "works again; 3 documents were lost", then "pushed".
      if (lostInRow == 0)
        log_.Write("push " + document.Root + " to " + target_.ToString() + " failed: " + failure);
      ++lostInRow;
    }
  }
}

std::string PushClient::Post(const Document& document) {
  try {
    const httplib::Result result = client_->Post("/", document.Body, writer_.XmlContentType());
    if (!result)
      return "HTTP client error \"" + httplib::to_string(result.error()) + '"';
    // Any status other than 200 counts as a failure.
    if (result->status != 200)
      return "status " + std::to_string(result->status);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace peer
