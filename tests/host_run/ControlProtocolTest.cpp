// The control socket's texts: what `velantis-host command` and `import` send and what the host
// answers.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>
#include <vector>

#include "host/run/ControlProtocol.h"

namespace {

using host::configurator::ImportRequest;
using host::run::CommandReply;
using host::run::ControlRequest;
using host::run::ImportReply;
using host::run::OperatorCommand;

// A test name made of the case's description.
template <class Case>
std::string Named(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : std::string(info.param.description))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

struct RequestCase {
  const char* description;
  ControlRequest request;
};

class RequestRoundTrip : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestRoundTrip, DecodesToWhatWasEncoded) {
  const auto& request = GetParam().request;
  const std::string text =
      std::visit([](const auto& one) { return host::run::EncodeRequest(one); }, request);
  EXPECT_EQ(host::run::DecodeRequest(text), request) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestRoundTrip,
    testing::Values(
        RequestCase{"arm a zone", OperatorCommand{57, 4, 0, "", false}},
        RequestCase{"reset through the relay", OperatorCommand{12, 2, 0, "operator", true}},
        RequestCase{"negative numbers", OperatorCommand{-1, -99, -7, "", false}},
        RequestCase{"origin with line ends and backslashes",
                    OperatorCommand{1, 99, 1, "a\\nb\nc\r\\", false}},
        RequestCase{"origin with an equals sign and Cyrillic",
                    OperatorCommand{3, 5, 0, "пост=2", true}},
        RequestCase{"import into the only driver", ImportRequest{0, "/tmp/site.fsc", 0}},
        RequestCase{"import with every option into driver 7",
                    ImportRequest{7, "/tmp/Объект 1/site=new.fsc", 7}},
        RequestCase{"import of a file whose name has a line end",
                    ImportRequest{1, "/tmp/a\nb\\c.fsc", 2}}),
    Named<RequestCase>);

struct MalformedCase {
  const char* description;
  const char* text;
};

class MalformedRequest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRequest, IsRefused) {
  EXPECT_FALSE(host::run::DecodeRequest(GetParam().text)) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedRequest,
    testing::Values(
        MalformedCase{"empty", ""},
        MalformedCase{"another verb", "status\nobject=1\ncode=4\nflag=0\nrelay=0\norigin=\n"},
        MalformedCase{"a field missing", "command\nobject=1\ncode=4\nflag=0\norigin=\n"},
        MalformedCase{"a field repeated",
                      "command\nobject=1\nobject=2\ncode=4\nflag=0\nrelay=0\norigin=\n"},
        MalformedCase{"an unknown field",
                      "command\nobject=1\ncode=4\nflag=0\nrelay=0\norigin=\nextra=1\n"},
        MalformedCase{"a number with text",
                      "command\nobject=1x\ncode=4\nflag=0\nrelay=0\norigin=\n"},
        MalformedCase{"a number too large",
                      "command\nobject=99999999999\ncode=4\nflag=0\nrelay=0\norigin=\n"},
        MalformedCase{"relay other than 0 or 1",
                      "command\nobject=1\ncode=4\nflag=0\nrelay=2\norigin=\n"},
        MalformedCase{"an unknown escape",
                      "command\nobject=1\ncode=4\nflag=0\nrelay=0\norigin=\\t\n"},
        MalformedCase{"a line without equals sign",
                      "command\nobject=1\ncode=4\nflag=0\nrelay=0\norigin\n"},
        MalformedCase{"no final line end", "command\nobject=1\ncode=4\nflag=0\nrelay=0\norigin="},
        MalformedCase{"an import without its file", "import\ndriver=0\noptions=0\n"},
        MalformedCase{"an import of an empty file name", "import\ndriver=0\nfile=\noptions=0\n"},
        MalformedCase{"an import with options that are no number",
                      "import\ndriver=0\nfile=/a.fsc\noptions=yes\n"},
        MalformedCase{"an import with a command's field",
                      "import\ndriver=0\nfile=/a.fsc\noptions=0\ncode=4\n"},
        MalformedCase{"an import's file repeated",
                      "import\ndriver=0\nfile=/a.fsc\nfile=/b.fsc\noptions=0\n"}),
    Named<MalformedCase>);

TEST(ControlReply, RoundTripsSuccessAndRefusal) {
  const CommandReply handled{true, true, {}};
  const CommandReply notHandled{true, false, {}};
  const CommandReply refused{false, false, "object 5 does not exist\nat all"};
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(handled)), handled);
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(notHandled)), notHandled);
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(refused)), refused);
}

TEST(ControlReply, RefusesWhatIsNoReply) {
  EXPECT_FALSE(host::run::DecodeReply(""));
  EXPECT_FALSE(host::run::DecodeReply("ok\n"));
  EXPECT_FALSE(host::run::DecodeReply("ok\nhandled=yes\n"));
  EXPECT_FALSE(host::run::DecodeReply("error\nreason=x\n"));
}

TEST(ImportReply, RoundTripsTheOutcomeAndTheLinesInTheirOrder) {
  const std::vector<ImportReply> replies{
      {true, kPyratuneImportCompleted, {}, {}},
      {true,
       kPyratuneImportRefused,
       {{true, "Будут удалены 2 устройства:"},
        {true, "Датчик 5 (адрес 5)"},
        {false, "a line with = and \\ and\na line end"},
        {true, ""}},
       {}},
      {false, 0, {}, "the host is stopping"},
  };
  for (const auto& reply : replies) {
    EXPECT_EQ(host::run::DecodeImportReply(host::run::EncodeImportReply(reply)), reply)
        << host::run::EncodeImportReply(reply);
  }
  EXPECT_EQ(host::run::EncodeImportReply({true, 1, {{false, "a"}, {true, "b"}}, {}}),
            "imported\noutcome=1\nout=a\nerr=b\n")
      << "readable by hand";
}

TEST(ImportReply, RefusesWhatIsNoReplyToAnImport) {
  for (const char* text :
       {"", "imported\n", "imported\nout=a\noutcome=0\n", "imported\noutcome=x\n",
        "imported\noutcome=0\nline=a\n", "ok\nhandled=1\n", "error\n"}) {
    EXPECT_FALSE(host::run::DecodeImportReply(text)) << text;
  }
}

}  // namespace
