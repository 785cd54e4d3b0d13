#include "PeerTestSupport.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <httplib.h>

#include "common/xml/Load.h"
#include "peer/DefaultSite.h"
#include "testing/Files.h"

namespace peer_test {

NotificationReceiver::NotificationReceiver()
    : listener_(std::make_unique<peer::HttpListener>(
          peer::Endpoint{"127.0.0.1", 0},
          [this](const httplib::Request& request, httplib::Response& response) {
            // Each push is parsed on arrival. The load result is ignored, so a non-XML body leaves
            // an empty document, whose Root is a null node.
            Received received;
            received.Body = request.body;
            received.ContentType = request.get_header_value("Content-Type");
            received.Document = std::make_shared<pugi::xml_document>();
            xml::LoadBytes(*received.Document, received.Body);
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(received));
            // The status is read under the lock, so SetStatus applies from the next push on.
            response.status = status_;
            arrived_.notify_all();
          })) {}

void NotificationReceiver::SetStatus(int status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

std::vector<Received> NotificationReceiver::WaitFor(std::size_t count) {
  std::unique_lock lock(mutex_);
  // Returns whatever has arrived when kWait runs out, possibly fewer than count, so callers check
  // the size.
  arrived_.wait_for(lock, kWait, [&] { return received_.size() >= count; });
  return received_;
}

std::vector<Received> NotificationReceiver::All() {
  std::lock_guard lock(mutex_);
  return received_;
}

void RecordingSink::Publish(const peer::ModelChanges& changes) {
  std::lock_guard lock(mutex_);
  changes_.push_back(changes);
}

std::vector<peer::ModelChanges> RecordingSink::Changes() {
  std::lock_guard lock(mutex_);
  return changes_;
}

RunningPeer::RunningPeer(PeerSetup setup) {
  peer::PeerOptions options;
  // Port 0 in the setup lets the listener take a free port.
  options.Listen = {"127.0.0.1", setup.ListenPort};
  options.PushTo = receiver_.Address();
  options.Fault = setup.Fault;
  options.RecordFile = setup.RecordFile;
  options.Encoding = setup.Encoding;
  peer_ = std::make_unique<peer::FireSecPeer>(peer::DefaultSite(), options, log_);
  // A step source is handed over before Start.
  if (setup.Source)
    peer_->Play(std::move(setup.Source));
  peer_->Start();
}

RunningPeer::~RunningPeer() {
  peer_->Stop();
}

std::optional<std::string> RunningPeer::Command(const std::string& text) {
  const Exchange exchange = Post(Port(), text);
  // A reply with any status other than 200 is reported like a lost exchange.
  if (!exchange.Answered || exchange.Status != 200)
    return std::nullopt;
  return exchange.Body;
}

Exchange Post(int port, const std::string& body, std::chrono::milliseconds readTimeout) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(kWait);
  client.set_read_timeout(readTimeout);
  const httplib::Result result = client.Post("/", body, "text/plain");
  // No result means no connection, or no reply before the timeouts; the default Exchange has
  // Answered false.
  if (!result)
    return {};
  return {true, result->status, result->body};
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::istringstream content(pyravex::testkit::ReadFile(path));
  std::vector<std::string> lines;
  // getline drops each line end. A final line end adds no empty line, while an empty line in the
  // middle is kept.
  for (std::string line; std::getline(content, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace peer_test
