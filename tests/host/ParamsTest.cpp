// Node parameters (configuration and runtime) through IBParams.

#include "host/storage/NodeRepository.h"
#include "testing/Eventually.h"
#include "tests/host/HostFixture.h"

namespace {

using ParamsTest = HostFixture;

enum class Stored { String, Int, Flag };

// One row of the conversion table. The value is stored through the setter that type selects, then
// read back with all three getters. Each getter gives its default when the conversion is not
// exact.
struct ConversionCase {
  const char* description;
  Stored type;
  const char* text;  // for String
  LONG number;       // for Int, and Flag (0 or 1)
  // What each getter gives with the defaults "default", -7 and true.
  const char* asString;
  LONG asInt;
  VARIANT_BOOL asFlag;
};

// The rows show what counts as exact. " 42 " reads as 42 despite the spaces. "4294967296" does not
// fit a LONG, so GetInt gives -7. "abc" reads as flag VARIANT_TRUE only because that is the
// default passed in.
const ConversionCase kConversions[] = {
    {"a text reads as itself", Stored::String, "abc", 0, "abc", -7, VARIANT_TRUE},
    {"a decimal text reads as an integer", Stored::String, " 42 ", 0, " 42 ", 42, VARIANT_TRUE},
    {"a negative decimal text reads as an integer", Stored::String, "-3", 0, "-3", -3,
     VARIANT_TRUE},
    {"a text beyond 32 bits is no integer", Stored::String, "4294967296", 0, "4294967296", -7,
     VARIANT_TRUE},
    {"\"false\" reads as a flag", Stored::String, "FALSE", 0, "FALSE", -7, VARIANT_FALSE},
    {"\"0\" reads as integer and flag", Stored::String, "0", 0, "0", 0, VARIANT_FALSE},
    {"an integer reads as decimal text", Stored::Int, nullptr, -15, "-15", -15, VARIANT_TRUE},
    {"integer 0 reads as a false flag", Stored::Int, nullptr, 0, "0", 0, VARIANT_FALSE},
    {"a true flag reads as \"true\" and 1", Stored::Flag, nullptr, 1, "true", 1, VARIANT_TRUE},
    {"a false flag reads as \"false\" and 0", Stored::Flag, nullptr, 0, "false", 0, VARIANT_FALSE},
};

TEST_F(ParamsTest, ValuesReadBackAsAnyTypeWhenTheConversionIsExact) {
  const auto params = ParamsOf(Node(kDriverId).Get());
  const com::Bstr name("value");
  // Every case writes to the same name "value", so each setter also replaces a value stored
  // earlier with another type.
  for (const auto& test : kConversions) {
    SCOPED_TRACE(test.description);
    switch (test.type) {
      case Stored::String:
        ASSERT_OK(params->SetString(name.Get(), com::Bstr(test.text).Get()));
        break;
      case Stored::Int:
        ASSERT_OK(params->SetInt(name.Get(), test.number));
        break;
      case Stored::Flag:
        ASSERT_OK(params->SetFlag(name.Get(), test.number ? VARIANT_TRUE : VARIANT_FALSE));
        break;
    }
    com::Bstr text;
    ASSERT_OK(params->GetString(name.Get(), com::Bstr("default").Get(), text.Out()));
    EXPECT_EQ(test.asString, text.Utf8());
    LONG number = 0;
    ASSERT_OK(params->GetInt(name.Get(), -7, &number));
    EXPECT_EQ(test.asInt, number);
    VARIANT_BOOL flag = 0;
    ASSERT_OK(params->GetFlag(name.Get(), VARIANT_TRUE, &flag));
    EXPECT_EQ(test.asFlag, flag);
  }
}

TEST_F(ParamsTest, AMissingNameYieldsTheDefaultAndAnEmptyNameIsRefused) {
  // Configuration and runtime parameters are expected to answer in the same way.
  for (const auto& params :
       {ParamsOf(Node(kDriverId).Get()), RuntimeParamsOf(Node(kDriverId).Get())}) {
    com::Bstr text;
    ASSERT_OK(params->GetString(com::Bstr("ip").Get(), com::Bstr("127.0.0.1").Get(), text.Out()));
    EXPECT_EQ("127.0.0.1", text.Utf8());
    // A null default gives an empty string, not a failure.
    ASSERT_OK(params->GetString(com::Bstr("ip").Get(), nullptr, text.Out()));
    EXPECT_EQ("", text.Utf8());
    LONG port = 0;
    ASSERT_OK(params->GetInt(com::Bstr("portserver").Get(), 8096, &port));
    EXPECT_EQ(8096, port);
    VARIANT_BOOL logging = VARIANT_TRUE;
    ASSERT_OK(params->GetFlag(com::Bstr("logging").Get(), VARIANT_FALSE, &logging));
    EXPECT_EQ(VARIANT_FALSE, logging);
    // A setter given an empty name is refused with E_INVALIDARG by both kinds of parameters.
    EXPECT_EQ(E_INVALIDARG, params->SetInt(com::Bstr("").Get(), 1));
  }
}

TEST_F(ParamsTest, RuntimeValuesReachTheFileAtOnceAndStatesSoonAfter) {
  const auto driver = Node(kDriverId);
  ASSERT_OK(RuntimeParamsOf(driver.Get())->SetInt(com::Bstr("LastMesID").Get(), 1234));
  ASSERT_OK(driver->SetState(34));
  ASSERT_OK(ParamsOf(driver.Get())->SetInt(com::Bstr("portserver").Get(), 9000));  // an edit

  // Another connection, as another process would open it, without any commit.
  const auto rows =
      host::storage::NodeRepository(host::storage::HostDatabase::Open(DatabaseFile())).LoadAll();
  // The file holds only the root and the driver, so rows[1] is the driver.
  ASSERT_EQ(2u, rows.size());
  // The runtime value is already in the file though nothing was stored. The configuration edit
  // portserver is not, because it waits for StoreSubtree.
  ASSERT_TRUE(rows[1].live.runtime.contains("LastMesID"));
  EXPECT_EQ(1234, rows[1].live.runtime.at("LastMesID").AsInt());
  EXPECT_FALSE(rows[1].config.params.contains("portserver"));
  // The state reaches the file a little later than the runtime value, so the check polls with
  // Eventually instead of reading once.
  EXPECT_TRUE(pyravex::testkit::Eventually([&] {
    return host::storage::NodeRepository(host::storage::HostDatabase::Open(DatabaseFile()))
               .LoadAll()
               .at(1)
               .live.state == 34;
  }));
}

TEST_F(ParamsTest, LiveValuesOfANewNodeAreWrittenByTheCommitThatStoresIt) {
  const auto device = CreateChild(Node(kDriverId).Get(), 5, -1);
  // The device is new and not yet stored. Its state and runtime value are kept in memory, read
  // back from there, and written only by the StoreSubtree below.
  ASSERT_OK(device->SetState(5));
  ASSERT_OK(
      RuntimeParamsOf(device.Get())->SetString(com::Bstr("note").Get(), com::Bstr("новое").Get()));
  EXPECT_EQ(5, Read(device.Get(), &IBSubDevice::GetState));
  ASSERT_OK(tree_->StoreSubtree(device.Get()));

  const auto other = OpenCore();
  const auto stored = NodeOf(TreeOf(other).Get(), Id(device.Get()));
  EXPECT_EQ(5, Read(stored.Get(), &IBSubDevice::GetState));
  com::Bstr note;
  ASSERT_OK(RuntimeParamsOf(stored.Get())->GetString(com::Bstr("note").Get(), nullptr, note.Out()));
  EXPECT_EQ("новое", note.Utf8());
  other->Shutdown();
}

TEST_F(ParamsTest, ParametersOfARemovedNodeFail) {
  const auto device = CreateChild(Node(kDriverId).Get(), 5, -1);
  const auto params = ParamsOf(device.Get());
  ASSERT_OK(Node(kDriverId)->RemoveChild(device.Get()));
  // A parameters object taken before the removal fails afterwards with E_INVALIDARG, and asking
  // the removed node for a new one fails the same way.
  EXPECT_EQ(E_INVALIDARG, params->SetInt(com::Bstr("x").Get(), 1));
  com::ComPtr<IBParams> none;
  EXPECT_EQ(E_INVALIDARG, device->GetParams(none.ReleaseAndGetAddressOf()));
}

}  // namespace
