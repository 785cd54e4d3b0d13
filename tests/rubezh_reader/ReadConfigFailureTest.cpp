// What makes a read fail, what is skipped silently, and inputs that must never crash or leak.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/text/Encoding.h"
#include "tests/rubezh_reader/ReaderTestSupport.h"

namespace {

using namespace rubezh;
using namespace rubezh::testing;

// Checks which malformed inputs make the read fail with a reason and which are skipped while the
// read still succeeds, and that a failing read keeps the records read before it without zone links
// to discarded ones. It also drives truncated, deeply nested, huge and random inputs through
// ReadBytes and a missing file through LoadConfigFile. kZone declares zone number 1 with index 10,
// the index the inZ elements below name.
const std::string kZone = "<zone no=\"1\" idx=\"10\"/>";

// One document and whether reading it must succeed.
struct OutcomeCase {
  const char* description;
  std::string document;  // UTF-8, read as windows-1251
  bool ok;
};

TEST(ReadFailure, EachInvalidPieceFailsTheReadAndEachSkipDoesNot) {
  // A zone numbered 0 is skipped before idx is checked, so its missing idx does no harm. idz is
  // parsed only once some zone has been read, so the same bad idz fails after kZone but passes
  // before it. The subtree of a skipped type and a dev without drv are not read, so invalid
  // content inside them is never checked.
  const OutcomeCase cases[] = {
      {"root element other than config", "<configuration/>", false},
      {"config without children", "<config/>", true},
      {"not well-formed", "<config><dev drv=\"1\" addr=\"1\"></config>", false},
      {"drv without idx", "<config><drv name=\"A\" id=\"{X}\"/></config>", false},
      {"drv without name", "<config><drv idx=\"1\" id=\"{X}\"/></config>", false},
      {"drv without id", "<config><drv idx=\"1\" name=\"A\"/></config>", false},
      {"drv idx not a number", "<config><drv idx=\"один\" name=\"A\" id=\"X\"/></config>", false},
      {"accepted zone without idx", "<config><zone no=\"1\"/></config>", false},
      {"zone number not a number", "<config><zone no=\"1a\" idx=\"1\"/></config>", false},
      {"zone number 0 is skipped before idx matters", "<config><zone no=\"0\"/></config>", true},
      {"zone without number is skipped", "<config><zone idx=\"1\"/></config>", true},
      {"zone param without name",
       "<config><zone no=\"1\" idx=\"1\"><param value=\"1\"/></zone></config>", false},
      {"zone param without value",
       "<config><zone no=\"1\" idx=\"1\"><param name=\"Delay\"/></zone></config>", false},
      {"device without addr", WithTypes("<dev drv=\"1\"/>"), false},
      {"device addr not a number", WithTypes("<dev drv=\"1\" addr=\"A1\"/>"), false},
      {"device drv not a number", WithTypes("<dev drv=\"x\" addr=\"1\"/>"), false},
      {"container drv not a number", WithTypes("<dev drv=\"0x\" addr=\"0\"/>"), false},
      {"device without drv is skipped unread", WithTypes("<dev addr=\"x\"><dev/></dev>"), true},
      {"nested device without addr", WithTypes("<dev drv=\"1\" addr=\"1\"><dev drv=\"3\"/></dev>"),
       false},
      {"skipped type's subtree is not read",
       WithTypes("<dev drv=\"9\" addr=\"1\"><dev drv=\"1\"/><zone no=\"x\"/></dev>"), true},
      {"idz not a number once a zone is read",
       WithTypes(kZone + "<dev drv=\"1\" addr=\"1\"><inZ idz=\"x\"/></dev>"), false},
      {"idz not a number before any zone",
       WithTypes("<dev drv=\"1\" addr=\"1\"><inZ idz=\"x\"/></dev>" + kZone), true},
      {"indicator document that does not parse",
       WithTypes("<dev drv=\"8\" addr=\"1\"><prop name=\"12C48609-0618-4B74-9198-8A048D93D018\" "
                 "value=\"&lt;LEDProperties\"/></dev>"),
       false},
      {"indicator document with another root",
       WithTypes("<dev drv=\"8\" addr=\"1\"><prop name=\"12C48609-0618-4B74-9198-8A048D93D018\" "
                 "value=\"&lt;Properties type=&quot;0&quot;/&gt;\"/></dev>"),
       false},
      {"unknown elements are ignored at every level",
       WithTypes("<prop name=\"a\" value=\"b\"/><inZ idz=\"x\"/><group><dev drv=\"x\"/></group>"
                 "<dev drv=\"1\" addr=\"1\"><zone no=\"x\"/><drv/></dev>"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ReadOutcome read = ReadCp1251(c.document);
    EXPECT_EQ(read.Ok, c.ok) << read.Error;
    // A reason is present exactly when the read fails.
    EXPECT_EQ(read.Error.empty(), c.ok) << "a failure gives its reason";
  }
}

TEST(ReadFailure, RecordsReadBeforeTheFailureStayAndZonesKeepOnlyThem) {
  // The second device joins the zone and then fails further down; it never reaches the list, and
  // the zone must not keep a pointer to it.
  const ReadOutcome read = ReadCp1251(
      WithTypes(kZone + "<dev drv=\"1\" addr=\"1\" name=\"good\"><inZ idz=\"10\"/></dev>"
                        "<dev drv=\"1\" addr=\"2\" name=\"bad\"><inZ idz=\"10\"/>"
                        "<dev drv=\"3\" addr=\"1\"><inZ idz=\"10\"/></dev><dev drv=\"3\"/></dev>"));
  EXPECT_FALSE(read.Ok);
  ASSERT_EQ(read.Devices.size(), 1u);
  ASSERT_EQ(read.Zones.size(), 1u);
  // Only one member remains: the links made by "bad" and its child vanish with them when the child
  // without addr fails the read.
  ASSERT_EQ(read.Zones[0]->ZoneDevices.size(), 1u);
  EXPECT_EQ(read.Zones[0]->ZoneDevices[0], read.Devices[0].get());
  EXPECT_EQ(GetParamValue(*read.Zones[0]->ZoneDevices[0]->Params, kParamName), "good");
}

TEST(ReadFailure, NestingDeeperThanAnyEquipmentTreeFails) {
  auto nested = [](int depth) {
    std::string body;
    for (int i = 0; i < depth; ++i)
      body += "<dev drv=\"1\" addr=\"1\">";
    for (int i = 0; i < depth; ++i)
      body += "</dev>";
    return WithTypes(body);
  };
  // 64 nested devices are accepted and 65 fail, so 64 levels is the limit; 100000 levels also end
  // with Ok false.
  EXPECT_TRUE(ReadCp1251(nested(64)).Ok);
  EXPECT_FALSE(ReadCp1251(nested(65)).Ok);
  EXPECT_FALSE(ReadCp1251(nested(100000)).Ok);

  // Deep nesting of elements that are not devices is never walked and does no harm.
  std::string other;
  for (int i = 0; i < 100000; ++i)
    other += "<x>";
  for (int i = 0; i < 100000; ++i)
    other += "</x>";
  EXPECT_TRUE(ReadCp1251(WithTypes("<dev drv=\"1\" addr=\"1\">" + other + "</dev>")).Ok);
}

TEST(ReadFailure, HugeAttributeIsReadWhole) {
  std::string name;
  for (int i = 0; i < (2 << 20); ++i)
    name += "Ж";  // 2 MiB in windows-1251, 4 MiB in UTF-8
  const ReadOutcome read =
      ReadCp1251(WithTypes("<dev drv=\"1\" addr=\"1\" name=\"" + name + "\"/>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  // The name comes back whole after conversion back to UTF-8, all 2 << 20 = 2,097,152 characters.
  EXPECT_EQ(GetParamValue(*read.Devices.at(0)->Params, kParamName), name);
}

TEST(ReadFailure, EveryTruncationOfAValidFileFails) {
  const std::string whole =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" +
      text::Utf8ToCp1251(WithTypes("<zone no=\"1\" idx=\"10\" name=\"Зона\"><param name=\"Delay\" "
                                   "value=\"5\"/></zone><dev drv=\"1\" addr=\"1\" name=\"Прибор\">"
                                   "<dev drv=\"3\" addr=\"2\"><inZ idz=\"10\"/></dev></dev>"));
  // The whole document must read, so each failure below is due to truncation alone; every prefix
  // from 0 to size - 1 bytes must fail.
  ASSERT_TRUE(ReadBytes(whole).Ok);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const ReadOutcome read = ReadBytes(std::string_view(whole).substr(0, length));
    EXPECT_FALSE(read.Ok) << "truncated to " << length << " bytes";
  }
}

TEST(ReadFailure, RandomBytesNeverCrash) {
  // A fixed seed makes every run feed the same inputs.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  // Markup characters, element and attribute names and a few high bytes, to produce input close to
  // the reader's own XML.
  const std::string alphabet = "<>/=\"' ?!-[]&;#xconfigdevdrvzoneidxaddrinZprop\xCF\xF0\x98";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < 2000; ++round) {
    // Odd rounds start with a config root to get past the root check; rounds divisible by 3 use
    // bytes from the full range, the rest the alphabet, each 1 to 512 long.
    std::string bytes = round % 2 ? "<config>" : "";
    const std::size_t length = 1 + random() % 512;
    for (std::size_t i = 0; i < length; ++i)
      bytes += round % 3 ? alphabet[pick(random)] : static_cast<char>(byte(random));
    const ReadOutcome read = ReadBytes(bytes);
    // Success on random input is allowed; only a failure is checked, for its reason.
    if (!read.Ok) {
      EXPECT_FALSE(read.Error.empty());
    }
  }
}

TEST(ReadFailure, MissingFileFails) {
  RubezhConfigList devices;
  RubezhConfigList zones;
  std::string fileText;
  std::string error;
  EXPECT_FALSE(LoadConfigFile("/nonexistent/site.fsc", devices, zones, fileText, &error));
  EXPECT_FALSE(error.empty());
  // The error argument may be omitted; a directory path must still fail.
  EXPECT_FALSE(LoadConfigFile("/", devices, zones, fileText)) << "a folder is no file";
}

}  // namespace
