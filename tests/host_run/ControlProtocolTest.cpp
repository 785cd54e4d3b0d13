// The control socket's texts: what `velantis-host command`, `import` and `configure` send and
// what the host answers.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>
#include <vector>

#include "host/run/ControlProtocol.h"

namespace {

using host::run::CommandReply;
using host::run::ControlRequest;
using host::run::OperatorCommand;
using host::run::StoredConfiguration;

// A test name made of the case's description.
template <class Case>
std::string Named(const testing::TestParamInfo<Case>& info) {
  // Google Test accepts only letters, digits and underscores in a parameter's name, so every other
  // byte becomes an underscore: "arm a zone" gives "arm_a_zone". Two descriptions that differ only
  // in such characters would give the same name, so keep them distinct.
  std::string name;
  for (const char c : std::string(info.param.description))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// One round-trip case: a description for the failure message and a request, which is either an
// operator command or a stored configuration.
struct RequestCase {
  const char* description;
  ControlRequest request;
};

class RequestRoundTrip : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestRoundTrip, DecodesToWhatWasEncoded) {
  const auto& request = GetParam().request;
  // std::visit hands EncodeRequest the alternative the variant holds, so each alternative goes
  // through its own encoder.
  const std::string text =
      std::visit([](const auto& one) { return host::run::EncodeRequest(one); }, request);
  // Equality of the variants needs the same alternative and equal fields, so a decoder that gave
  // back the other kind of request would fail here.
  EXPECT_EQ(host::run::DecodeRequest(text), request) << GetParam().description;
}

// The origin cases put a backslash, a line end, a carriage return, an equals sign and Cyrillic
// into the one free-text field, so its escaping must undo itself exactly. The negative cases show
// that signs survive in every numeric field.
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
        RequestCase{"a stored configuration", StoredConfiguration{1, 0}},
        RequestCase{"a stored configuration with negative numbers", StoredConfiguration{-3, -1}}),
    Named<RequestCase>);

struct MalformedCase {
  const char* description;
  const char* text;
};

class MalformedRequest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRequest, IsRefused) {
  // Each text below is a well-formed command or configuration with one defect, and the decoder
  // must give back no request at all, not a partial one.
  EXPECT_FALSE(host::run::DecodeRequest(GetParam().text)) << GetParam().description;
}

// A valid command is the verb line "command", then object, code, flag, relay and origin, each as
// name=value and each ending in a line end. The cases break exactly one of these rules.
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
        MalformedCase{"a stored configuration without its argument",
                      "configuration\ndriver_type=1\n"},
        MalformedCase{"a stored configuration with a command's field",
                      "configuration\ndriver_type=1\nargument=0\ncode=4\n"},
        MalformedCase{"a stored configuration's driver type repeated",
                      "configuration\ndriver_type=1\ndriver_type=2\nargument=0\n"},
        MalformedCase{"a stored configuration's driver type that is no number",
                      "configuration\ndriver_type=rubezh\nargument=0\n"}),
    Named<MalformedCase>);

// The reply keeps two flags and a reason. Handled and not handled both succeeded; only a refusal
// carries a reason.
TEST(ControlReply, RoundTripsSuccessAndRefusal) {
  const CommandReply handled{true, true, {}};
  const CommandReply notHandled{true, false, {}};
  // The reason spans two lines, so the reply encoding must escape its line end to keep the text
  // intact.
  const CommandReply refused{false, false, "object 5 does not exist\nat all"};
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(handled)), handled);
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(notHandled)), notHandled);
  EXPECT_EQ(host::run::DecodeReply(host::run::EncodeReply(refused)), refused);
}

// A reply needs its verb and its field: "ok" without handled, a handled value that is no number,
// and "error" whose field is not the message field are all refused.
TEST(ControlReply, RefusesWhatIsNoReply) {
  EXPECT_FALSE(host::run::DecodeReply(""));
  EXPECT_FALSE(host::run::DecodeReply("ok\n"));
  EXPECT_FALSE(host::run::DecodeReply("ok\nhandled=yes\n"));
  EXPECT_FALSE(host::run::DecodeReply("error\nreason=x\n"));
}

}  // namespace
