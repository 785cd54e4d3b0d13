// The pieces of the pushed documents whose layout the driver depends on, and host:port parsing.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "peer/DocumentWriter.h"
#include "peer/Endpoint.h"

namespace {

// The number 0x01020304 comes out as 04 03 02 01 and the zone 0x0105 as 05 01, both low byte
// first. The remaining bytes up to sixteen are 00.
TEST(PeerDocuments, RawDataPutsTheTwoCodeBytesWhereTheDriverReadsThem) {
  peer::JournalEvent event;
  event.Number = 0x01020304;
  event.ClassByte = 0x8A;
  event.DetailByte = 0x1F;
  event.Zone = 0x0105;
  const std::string raw = peer::FormatRawData(event);
  EXPECT_EQ(raw, "8A 04 03 02 01 1F 05 01 00 00 00 00 00 00 00 00");
  EXPECT_EQ(raw.substr(0, 2), "8A");   // characters 1-2
  EXPECT_EQ(raw.substr(15, 2), "1F");  // characters 16-17

  event.Zone.reset();
  // Without a zone, the two zone bytes at characters 18 to 22 are zeros.
  EXPECT_EQ(peer::FormatRawData(event).substr(18, 5), "00 00");
}

TEST(PeerDocuments, EventTimesAreLocalDayMonthYear) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // tm_mon counts from 0, so 2 prints as 03; tm_isdst -1 lets mktime decide daylight saving.
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 2;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  const auto time = std::chrono::system_clock::from_time_t(std::mktime(&local));
  // The 999 ms are dropped, not rounded, so the seconds stay 09.
  EXPECT_EQ(peer::FormatEventTime(time + std::chrono::milliseconds(999)), "05.03.2024 07:02:09");
}

TEST(PeerDocuments, TextsTheWindowsCodePageCannotHoldSurviveAsReferences) {
  // Characters the code page holds become single bytes, and the check mark becomes a numeric
  // character reference.
  const peer::DocumentWriter writer(peer::DocumentEncoding::Windows1251);
  EXPECT_EQ(writer.Status("€ и ✓"),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Notification Status=\"\x88 \xE8 "
            "&#10003;\"/>");
}

TEST(PeerEndpoint, ParsesHostAndPort) {
  const struct {
    const char* text;
    std::string host;
    int port;
  } good[] = {
      {"127.0.0.1:8097", "127.0.0.1", 8097},
      {"localhost:0", "localhost", 0},
      {"[::1]:65535", "::1", 65535},
  };
  // Brackets around an IPv6 host are stripped, and port 0 is accepted.
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const peer::Endpoint endpoint = peer::ParseEndpoint(c.text);
    EXPECT_EQ(endpoint.Host, c.host);
    EXPECT_EQ(endpoint.Port, c.port);
  }
  // Rejects a missing host or port, a port above 65535, a sign, trailing letters and empty text.
  for (const char* bad :
       {"8097", ":8097", "host:", "host:65536", "host:-1", "host:80x", "host:+80", ""}) {
    EXPECT_THROW(peer::ParseEndpoint(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
