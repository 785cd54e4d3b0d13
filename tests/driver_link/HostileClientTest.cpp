// The notification server against clients that misbehave: heads beyond the limit, heads dribbled
// byte by byte, idle connections by the hundred, documents whose tree would not fit in memory, and
// strangers on other addresses, against the real driver instance hosted by the real host core.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/DiagnosticLogFolder.h"
#include "testing/FreePort.h"
#include "testing/HostedDriver.h"
#include "testing/RawSocket.h"
#include "testing/ScriptedPeer.h"
#include "testing/SiteLayout.h"
#include "testing/TempFolder.h"

namespace pyravex {
namespace {

using namespace std::chrono_literals;
using namespace testkit;

constexpr const char* kGoodNotification = "<States/>";

// The driver hosted with the standard site, its server listening; the FireSec client's address is
// the test's choice.
class HostileClientTest : public ::testing::Test {
 protected:
  void Host(const std::string& firesecAddress = "127.0.0.1") {
    driver_.reset();
    layout_ = StandardSite(FreePort(), FreePort());
    layout_.Ip = firesecAddress;
    site_ =
        CreateSiteDatabase(folder_.Path() / ("host" + std::to_string(++hosts_) + ".db"), layout_);
    driver_ = std::make_unique<HostedDriver>(site_, folder_.Path());
    driver_->RefreshRegistry();
  }
  int Port() const { return layout_.PortServer; }
  RawConnection Connect() {
    std::optional<RawConnection> connection = RawConnection::Connect("127.0.0.1", Port());
    if (!connection)
      throw std::runtime_error("the notification server refused a connection");
    return std::move(*connection);
  }

  DiagnosticLogFolder log_;
  TempFolder folder_;
  SiteLayout layout_;
  SiteDatabase site_;
  std::unique_ptr<HostedDriver> driver_;
  int hosts_ = 0;
};

TEST_F(HostileClientTest, AHeadBeyondTheLimitIsAnswered431) {
  struct Case {
    const char* description;
    std::string head;  // up to the body's length
  };
  std::string manyLines = "POST / HTTP/1.1\r\nHost: driver\r\n";
  for (int i = 0; manyLines.size() < (256 << 10); ++i)
    manyLines += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'f') + "\r\n";
  const Case cases[] = {
      {"many header lines", manyLines},
      {"one endless header line",
       "POST / HTTP/1.1\r\nHost: driver\r\nX-Long: " + std::string(256 << 10, 'l') + "\r\n"},
      {"an endless request line",
       "POST /" + std::string(256 << 10, 'p') + " HTTP/1.1\r\nHost: driver\r\n"},
  };
  Host();
  for (const Case& c : cases) {
    RawConnection connection = Connect();
    // The server may stop reading before the end.
    connection.Send(c.head + "Content-Length: 9\r\n\r\n<States/>");
    EXPECT_EQ(connection.ReadUntil("\r\n", 10s).substr(0, 12), "HTTP/1.1 431") << c.description;
  }
  EXPECT_EQ(PostNotification(Port(), kGoodNotification), 200) << "the server goes on serving";
}

// A good notification is answered while `attackers` hold their connections; they are still
// connected when it is.
void ExpectServedDuringAttack(int port, std::vector<RawConnection>& attackers) {
  EXPECT_EQ(PostNotification(port, kGoodNotification), 200);
  std::size_t closed = 0;
  for (const RawConnection& attacker : attackers)
    closed += attacker.ClosedByPeer() ? 1 : 0;
  EXPECT_EQ(closed, 0u) << "the attack was still under way";
}

TEST_F(HostileClientTest, NotificationsAreAnsweredWhileEightClientsDribbleTheirHeads) {
  Host();
  std::vector<RawConnection> dribblers;
  for (int i = 0; i < 8; ++i)
    dribblers.push_back(Connect());
  // One byte of a never-ending head every 100 ms from each, faster than any read time-out.
  const std::string head = "POST / HTTP/1.1\r\nHost: driver\r\nX-Slow: ";
  std::atomic<bool> attacking{true};
  std::thread dribbling([&] {
    for (std::size_t i = 0; attacking && i < 200; ++i) {
      for (RawConnection& dribbler : dribblers)
        dribbler.Send(std::string(1, i < head.size() ? head[i] : 's'));
      std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(300ms);  // every dribbler has begun its head
  ExpectServedDuringAttack(Port(), dribblers);
  attacking = false;
  dribbling.join();
}

TEST_F(HostileClientTest, NotificationsAreAnsweredWhileTwoHundredConnectionsIdle) {
  Host();
  std::vector<RawConnection> idle;
  for (int i = 0; i < 200; ++i)
    idle.push_back(Connect());
  ExpectServedDuringAttack(Port(), idle);
}

TEST_F(HostileClientTest, ADocumentWithMoreNodesThanTheBoundIsRefused413) {
  Host();
  // 12 MB of empty elements: well within the body bound, but its tree would take a gigabyte.
  std::string elements = "<States>";
  for (int i = 0; i < 3'000'000; ++i)
    elements += "<a/>";
  EXPECT_EQ(PostNotification(Port(), elements + "</States>"), 413);
  // As many attributes in one element.
  std::string attributes = "<States";
  for (int i = 0; i < 3'000'000; ++i)
    attributes += " a=''";
  EXPECT_EQ(PostNotification(Port(), attributes + "/>"), 413);
  EXPECT_EQ(PostNotification(Port(), kGoodNotification), 200);
}

TEST_F(HostileClientTest, WithTheFireSecClientOnThisComputerOnlyLoopbackIsServed) {
  struct Case {
    const char* firesecAddress;
    bool everyAddress;
  };
  const Case cases[] = {
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.9", false},
      {"192.0.2.10", true},
  };
  for (const Case& c : cases) {
    Host(c.firesecAddress);
    EXPECT_EQ(PostNotification(Port(), kGoodNotification), 200) << c.firesecAddress;
    // Another address of this computer, which a client elsewhere would reach the server through
    // as well; 127.0.0.2 stands in for it, since the server either takes every address or only
    // 127.0.0.1.
    EXPECT_EQ(RawConnection::Connect("127.0.0.2", Port()).has_value(), c.everyAddress)
        << c.firesecAddress;
  }
}

}  // namespace
}  // namespace pyravex
