// Devices: their parameter documents, types, short addresses, properties, indicators, sorting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host/NodeKinds.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "tests/rubezh_reader/ReaderTestSupport.h"

namespace {

using namespace rubezh;
using namespace rubezh::testing;
using Strings = std::vector<std::string>;

// Checks how the reader turns dev elements into device records: the ordered parameter document
// each record carries, the kind taken from declared types, short addresses built from positions in
// the file, translated or raw properties, and indicator documents embedded in property values.
// Each test writes a UTF-8 body, usually wrapped by WithTypes so the shared type declarations come
// first, reads it through ReadCp1251 and inspects the Devices and Zones lists of the ReadOutcome.
// kSmokeTypeId is the type GUID that, by the expectations below, those declarations give to index
// 3.
constexpr const char* kSmokeTypeId = "4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D";

TEST(ReadDevice, BuildsTheParameterDocumentInOrder) {
  const ReadOutcome read = ReadCp1251(WithTypes(
      "<dev drv=\"3\" addr=\"7\" name=\"Дымовой\" alias=\"Холл\" "
      "guid=\"{30F19ECB-AAC6-4213-8487-1DB5DE2F0E0E}\">"
      "<prop name=\"AllowControl\" value=\"0\"/><prop name=\"Вес\" value=\"12\"/></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Devices.size(), 1u);
  const TRubezhConfig& device = *read.Devices[0];
  EXPECT_EQ(device.Address, 7);
  // The kind follows the type declared for index 3; this device has no children and no indicator
  // zones of its own.
  EXPECT_EQ(device.Kind, host::node_kind::kInput);
  EXPECT_EQ(device.Guid, "30F19ECB-AAC6-4213-8487-1DB5DE2F0E0E");
  // Order traced from this input: short address "0" for the first dev element, the name, the GUID
  // with braces stripped, the alias as a second "Название", the type index, the type name joined
  // with the address ("ИП 212-64" and " 7"), the type GUID, then each prop in file order,
  // AllowControl translated to a visible "Нет" and the untranslated "Вес" kept raw and hidden.
  EXPECT_EQ(ParamsOf(device), (std::vector<Param>{
                                  {"Короткая адресация", "0", false},
                                  {"Название", "Дымовой", false},
                                  {"GUID", "30F19ECB-AAC6-4213-8487-1DB5DE2F0E0E", false},
                                  {"Название", "Холл", false},
                                  {"Тип устройства", "3", false},
                                  {"Название типа устройства", "ИП 212-64 7", true},
                                  {"GUID типа прибора", kSmokeTypeId, false},
                                  {"Разрешить управление", "Нет", true},
                                  {"Вес", "12", false},
                              }));
  EXPECT_TRUE(device.Children.empty());
  EXPECT_TRUE(device.IndicatorZones.empty());
}

TEST(ReadDevice, FullNameReplacesTypeNameAndAddress) {
  const ReadOutcome read =
      ReadCp1251(WithTypes("<dev drv=\"6\" addr=\"2\" fullName=\"Реле вентиляции, корпус Б\"/>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  const TRubezhConfig& device = *read.Devices.at(0);
  // fullName replaces the whole built value, so there is no " 2" address suffix; with no guid
  // attribute the record's Guid also stays empty.
  EXPECT_EQ(GetParamValue(*device.Params, kParamTypeName), "Реле вентиляции, корпус Б");
  EXPECT_EQ(device.Kind, host::node_kind::kOutput);
  EXPECT_EQ(device.Guid, "");
  EXPECT_EQ(GetParamValue(*device.Params, kParamGuid), "") << "no guid attribute, no parameter";
}

TEST(ReadDevice, UndeclaredTypeLeavesKindZeroAndNoTypeParameters) {
  // The type is declared only after the device: types are known from their place onwards.
  const ReadOutcome read =
      ReadCp1251("<config><dev drv=\"5\" addr=\"1\"/><drv idx=\"5\" name=\"Поздний\" id=\"{" +
                 std::string(kSmokeTypeId) + "}\"/></config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  const TRubezhConfig& device = *read.Devices.at(0);
  // At the dev element no drv with index 5 has been read yet, so the kind stays 0 and only the
  // short address and the type index are written.
  EXPECT_EQ(device.Kind, 0);
  EXPECT_EQ(ParamsOf(device), (std::vector<Param>{{"Короткая адресация", "0", false},
                                                  {"Тип устройства", "5", false}}));
}

TEST(ReadDevice, EveryDeclarationOfTheIndexContributes) {
  // Index 3 is declared twice; a third declaration 259 is kept in one byte and so is 3 as well.
  const ReadOutcome read = ReadCp1251(
      "<config>"
      "<drv idx=\"3\" name=\"Вход\" id=\"{4AC772DE-7A55-4CF3-BDD7-15BF93ECD04D}\"/>"
      "<drv idx=\"3\" name=\"Выход\" id=\"{4A60242A-572E-41A8-8B87-2FE6B6DC4ACE}\"/>"
      "<drv idx=\"259\" name=\"Прибор\" id=\"{02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C}\"/>"
      "<dev drv=\"3\" addr=\"4\"/><dev drv=\"259\" addr=\"5\"/></config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Devices.size(), 2u);
  const TRubezhConfig& device = *read.Devices[0];
  // Each declaration whose index matches adds its own name and GUID pair in declaration order,
  // each name suffixed with the address 4; there are three pairs because 259 kept in one byte is
  // 259 - 256 = 3. No name attribute means no "Название" parameter.
  EXPECT_EQ(
      ParamsOf(device),
      (std::vector<Param>{{"Короткая адресация", "0", false},
                          {"Тип устройства", "3", false},
                          {"Название типа устройства", "Вход 4", true},
                          {"GUID типа прибора", kSmokeTypeId, false},
                          {"Название типа устройства", "Выход 4", true},
                          {"GUID типа прибора", "4A60242A-572E-41A8-8B87-2FE6B6DC4ACE", false},
                          {"Название типа устройства", "Прибор 4", true},
                          {"GUID типа прибора", "02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C", false}}));
  EXPECT_EQ(device.Kind, host::node_kind::kDevice) << "the last matching declaration sets the kind";
  // GetParamValue returns the first parameter of that name, so the first declaration's GUID is
  // seen while the kind came from the last one.
  EXPECT_EQ(GetParamValue(*device.Params, kParamTypeGuid), kSmokeTypeId);
  EXPECT_EQ(read.Devices[1]->Kind, 0) << "259 itself matches no one-byte index";
}

TEST(ReadDevice, LowerCaseTypeIdentifierKeepsItsCaseAndFallsOutOfTheCatalogue) {
  const ReadOutcome read = ReadCp1251(
      "<config><drv idx=\"3\" name=\"ИП\" id=\"{4ac772de-7a55-4cf3-bdd7-15bf93ecd04d}\"/>"
      "<dev drv=\"3\" addr=\"1\"/></config>");
  ASSERT_TRUE(read.Ok) << read.Error;
  // The type GUID is stored as written minus its braces; a declared type the catalogue does not
  // match still gives kDevice.
  EXPECT_EQ(GetParamValue(*read.Devices.at(0)->Params, kParamTypeGuid),
            "4ac772de-7a55-4cf3-bdd7-15bf93ecd04d");
  EXPECT_EQ(read.Devices.at(0)->Kind, host::node_kind::kDevice);
}

// One short-address scenario: a body wrapped by WithTypes, with the names and short addresses
// expected at the top level and under the first record.
struct ShortAddressCase {
  const char* description;
  std::string body;
  Strings topNames;             // after sorting by address
  Strings topAddresses;         // their short addresses
  Strings firstChildAddresses;  // short addresses of the first record's children
};

TEST(ReadDevice, ShortAddressesCountEveryDevElement) {
  // First case: numbers go by dev element in file order, A=0, B=1, C=2 (inZ takes none), D=3, the
  // drv 0 container takes none and its devices rise to the top; sorting by addr 1, 2, 3, 9 gives
  // C, B, A, D with "2", "1", "0", "3". Third case: skipped types 9 and 10 still take a number, so
  // A3 is 0\2 and C is 2, and S's child is never read. Fourth: a dev without drv also takes a
  // number, so B is 1 and B1 is 1\1.
  const ShortAddressCase cases[] = {
      {"container contributes only its devices, numbered in file order",
       "<dev drv=\"0\" addr=\"0\" name=\"Компьютер\"><prop name=\"AllowControl\" value=\"1\"/>"
       "<dev drv=\"1\" addr=\"3\" name=\"A\"/><inZ idz=\"1\"/><dev drv=\"1\" addr=\"2\" "
       "name=\"B\"/>"
       "<dev drv=\"1\" addr=\"1\" name=\"C\"/></dev><dev drv=\"1\" addr=\"9\" name=\"D\"/>",
       {"C", "B", "A", "D"},
       {"2", "1", "0", "3"},
       {}},
      {"container without devices uses no number",
       "<dev drv=\"0\" addr=\"0\"/><dev drv=\"1\" addr=\"1\" name=\"A\"/>",
       {"A"},
       {"0"},
       {}},
      {"skipped device in the middle keeps its number",
       "<dev drv=\"1\" addr=\"1\" name=\"A\"><dev drv=\"1\" addr=\"1\" name=\"A1\"/>"
       "<dev drv=\"9\" addr=\"2\" name=\"S\"><dev drv=\"1\" addr=\"1\" name=\"hidden\"/></dev>"
       "<dev drv=\"1\" addr=\"3\" name=\"A3\"/></dev>"
       "<dev drv=\"10\" addr=\"2\" name=\"S2\"/><dev drv=\"1\" addr=\"3\" name=\"C\"/>",
       {"A", "C"},
       {"0", "2"},
       {"0\\0", "0\\2"}},
      {"device without drv keeps its number",
       "<dev addr=\"1\" name=\"none\"/><dev drv=\"1\" addr=\"2\" name=\"B\">"
       "<dev name=\"none\"/><prop name=\"x\" value=\"1\"/><dev drv=\"1\" addr=\"1\" "
       "name=\"B1\"/></dev>",
       {"B"},
       {"1"},
       {"1\\1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ReadOutcome read = ReadCp1251(WithTypes(c.body));
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(Names(read.Devices), c.topNames);
    EXPECT_EQ(ShortAddresses(read.Devices), c.topAddresses);
    // Guards the index into Devices in case a scenario yields no top-level record.
    if (!read.Devices.empty()) {
      EXPECT_EQ(ShortAddresses(read.Devices[0]->Children), c.firstChildAddresses);
    }
  }
}

TEST(ReadDevice, DeepPathsJoinPositionsWithBackslashes) {
  const ReadOutcome read = ReadCp1251(
      WithTypes("<dev drv=\"1\" addr=\"1\"><dev drv=\"1\" addr=\"1\"/><dev drv=\"1\" addr=\"2\">"
                "<dev drv=\"3\" addr=\"1\" name=\"leaf\"/></dev></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  const TRubezhConfig& leaf = *read.Devices.at(0)->Children.at(1)->Children.at(0);
  // The leaf lies under the first top record (position 0) and its second child (position 1), and
  // is the first dev inside it (position 0), giving 0\1\0; the literal doubles each backslash.
  EXPECT_EQ(GetParamValue(*leaf.Params, kParamShortAddress), "0\\1\\0");
}

TEST(ReadDevice, EachRecordKeepsOnlyItsOwnParameters) {
  // Properties before and after nested devices, siblings, a failed-then-skipped device and a zone
  // between devices: no record may carry another's parameters or lose its own.
  const ReadOutcome read = ReadCp1251(
      WithTypes("<dev drv=\"1\" addr=\"1\" name=\"P\"><prop name=\"До\" value=\"1\"/>"
                "<dev drv=\"3\" addr=\"1\" name=\"C1\"><prop name=\"Вес\" value=\"c1\"/>"
                "<dev drv=\"3\" addr=\"1\" name=\"G\"><prop name=\"Глубже\" value=\"g\"/></dev>"
                "<prop name=\"После\" value=\"c1\"/></dev>"
                "<dev drv=\"9\" addr=\"2\" name=\"skipped\"><prop name=\"Вес\" value=\"s\"/></dev>"
                "<dev drv=\"3\" addr=\"3\" name=\"C2\"/>"
                "<prop name=\"После\" value=\"2\"/></dev>"
                "<zone no=\"4\" idx=\"7\" name=\"Зона\"/>"
                "<dev drv=\"6\" addr=\"2\" name=\"Q\"/>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_EQ(read.Devices.size(), 2u);
  const TRubezhConfig& parent = *read.Devices[0];
  ASSERT_EQ(parent.Children.size(), 2u);
  const TRubezhConfig& first = *parent.Children[0];
  ASSERT_EQ(first.Children.size(), 1u);
  // Builds the three type parameters that follow the name in each record.
  const auto type = [](const char* index, const char* typeName, const char* typeId) {
    return std::vector<Param>{{"Тип устройства", index, false},
                              {"Название типа устройства", typeName, true},
                              {"GUID типа прибора", typeId, false}};
  };
  // Joins head, type parameters and tail into one expected vector; head is taken by value so it
  // can be extended.
  const auto document = [](std::vector<Param> head, const std::vector<Param>& typeParams,
                           const std::vector<Param>& tail) {
    head.insert(head.end(), typeParams.begin(), typeParams.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const char* kPanelId = "02CE2CC4-D71F-4EAA-ACCC-4F2E870F548C";
  const char* kRelayId = "4A60242A-572E-41A8-8B87-2FE6B6DC4ACE";
  // Both "До" and "После" land on P although nested devices lie between them. The skipped drv 9
  // device takes number 0\1, so C2 is 0\2, and its "Вес" reaches no record; Q is 1 because the
  // zone between the top devices takes no number.
  EXPECT_EQ(
      ParamsOf(parent),
      document({{"Короткая адресация", "0", false}, {"Название", "P", false}},
               type("1", "Рубеж-2АМ 1", kPanelId), {{"До", "1", false}, {"После", "2", false}}));
  EXPECT_EQ(ParamsOf(first),
            document({{"Короткая адресация", "0\\0", false}, {"Название", "C1", false}},
                     type("3", "ИП 212-64 1", kSmokeTypeId),
                     {{"Вес", "c1", false}, {"После", "c1", false}}));
  EXPECT_EQ(ParamsOf(*first.Children[0]),
            document({{"Короткая адресация", "0\\0\\0", false}, {"Название", "G", false}},
                     type("3", "ИП 212-64 1", kSmokeTypeId), {{"Глубже", "g", false}}));
  EXPECT_EQ(ParamsOf(*parent.Children[1]),
            document({{"Короткая адресация", "0\\2", false}, {"Название", "C2", false}},
                     type("3", "ИП 212-64 3", kSmokeTypeId), {}));
  EXPECT_EQ(ParamsOf(*read.Devices[1]),
            document({{"Короткая адресация", "1", false}, {"Название", "Q", false}},
                     type("6", "РМ-1 2", kRelayId), {}));
  ASSERT_EQ(read.Zones.size(), 1u);
  EXPECT_EQ(ParamsOf(*read.Zones[0]),
            (std::vector<Param>{{"Индекс", "7", false}, {"Название", "Зона", false}}));
}

TEST(ReadDevice, SortsByAddressAtEveryLevelKeepingEqualAddresses) {
  const ReadOutcome read = ReadCp1251(
      WithTypes("<dev drv=\"1\" addr=\"5\" name=\"P5\"><dev drv=\"3\" addr=\"9\" name=\"a9\"/>"
                "<dev drv=\"3\" addr=\"-1\" name=\"a-1\"/><dev drv=\"3\" addr=\"4\" name=\"a4\"/>"
                "<dev drv=\"3\" addr=\"4\" name=\"b4\"/></dev>"
                "<dev drv=\"1\" addr=\"2\" name=\"P2\"/>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  // Sorting is numeric and signed: P2 before P5, and -1 before 4 and 9. Both records with address
  // 4 stay; only the ends are asserted, so the order of a4 and b4 is left open.
  EXPECT_EQ(Names(read.Devices), (Strings{"P2", "P5"}));
  const Strings children = Names(read.Devices[1]->Children);
  ASSERT_EQ(children.size(), 4u) << "both devices with address 4 survive";
  EXPECT_EQ(children[0], "a-1");
  EXPECT_EQ(children[3], "a9");
}

// One property scenario, placed inside a drv 1 device at address 1.
struct PropertyCase {
  const char* description;
  std::string props;
  std::vector<Param> expected;  // parameters after the fixed ones
};

TEST(ReadDevice, PropertiesAreTranslatedOrSkipped) {
  // The serial number becomes a visible "Заводской номер" unless it is -1. A prop missing its name
  // or value, or with either empty, adds nothing. Untranslated names stay raw and hidden, and on a
  // drv 1 device a GUID-named property is not parsed as an indicator document, so its malformed
  // value survives with only the entity unescaped.
  const PropertyCase cases[] = {
      {"serial number -1 is dropped, 123 kept",
       "<prop name=\"Config$SerialNum\" value=\"-1\"/><prop name=\"Config$SerialNum\" "
       "value=\"123\"/>",
       {{"Заводской номер", "123", true}}},
      {"prop without name or value is ignored",
       "<prop value=\"1\"/><prop name=\"AllowControl\"/><prop/>",
       {}},
      {"empty raw value is dropped", "<prop name=\"Любое\" value=\"\"/>", {}},
      {"empty raw name is dropped", "<prop name=\"\" value=\"1\"/>", {}},
      {"unknown property stays raw and hidden",
       "<prop name=\"Config$Unknown\" value=\"{X}\"/>",
       {{"Config$Unknown", "{X}", false}}},
      {"property of a non-indicator with a GUID name is not parsed",
       "<prop name=\"12C48609-0618-4B74-9198-8A048D93D018\" value=\"&lt;broken\"/>",
       {{"12C48609-0618-4B74-9198-8A048D93D018", "<broken", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ReadOutcome read =
        ReadCp1251(WithTypes("<dev drv=\"1\" addr=\"1\">" + c.props + "</dev>"));
    ASSERT_TRUE(read.Ok) << read.Error;
    std::vector<Param> params = ParamsOf(*read.Devices.at(0));
    params.erase(params.begin(), params.begin() + 4);  // address, type, type name, type GUID
    EXPECT_EQ(params, c.expected);
  }
}

TEST(ReadDevice, DeviceGuidPropertySetsGuidButLookupsSeeTheAttributeFirst) {
  const ReadOutcome read = ReadCp1251(WithTypes(
      "<dev drv=\"1\" addr=\"1\" guid=\"{AAAAAAAA-0000-0000-0000-000000000001}\">"
      "<prop name=\"INT$DEV_GUID\" value=\"{BBBBBBBB-0000-0000-0000-000000000002}\"/></dev>"));
  ASSERT_TRUE(read.Ok) << read.Error;
  const TRubezhConfig& device = *read.Devices.at(0);
  // INT$DEV_GUID, read after the attribute, sets the record's Guid with braces stripped, but it
  // appends a second "GUID" parameter instead of replacing the first, so GetParamValue still
  // returns the attribute's value.
  EXPECT_EQ(device.Guid, "BBBBBBBB-0000-0000-0000-000000000002");
  EXPECT_EQ(GetParamValue(*device.Params, kParamGuid), "AAAAAAAA-0000-0000-0000-000000000001");
  int guidParams = 0;
  for (const Param& param : ParamsOf(device))
    guidParams += param.Name == "GUID";
  EXPECT_EQ(guidParams, 2);
}

// Wraps the props in a drv 8 device at address 3; per these tests drv 8 is a type whose GUID-named
// properties are read as indicator documents.
std::string Indicator(std::string_view props) {
  return WithTypes("<dev drv=\"8\" addr=\"3\">" + std::string(props) + "</dev>");
}

// The value is XML-escaped, so after attribute parsing the reader sees the embedded document text;
// the GUID-shaped name is what, by the cases below, marks an indicator property.
std::string LedProperty(std::string_view escapedValue) {
  return "<prop name=\"12C48609-0618-4B74-9198-8A048D93D018\" value=\"" +
         std::string(escapedValue) + "\"/>";
}

struct IndicatorCase {
  const char* description;
  std::string props;
  Strings modes;  // every "Индикатор состояния" value, in order
  Strings zones;  // IndicatorZones
};

TEST(ReadIndicator, EmbeddedDocumentsNameZonesOrDevices) {
  // Type 0 adds "Зоны" and the text of every z element to IndicatorZones; type 1 adds "Приборы"
  // and its d texts go nowhere. A document without type, the text "<NULL>" and a non-GUID name add
  // nothing and do not fail the read. Nested text is concatenated, "1" and "2" giving "12", and
  // two indicator properties each add a mode and their zones.
  const IndicatorCase cases[] = {
      {"type 0 lists zones",
       LedProperty(
           "&lt;LEDProperties type=&quot;0&quot;&gt;&lt;z&gt;3&lt;/z&gt;&lt;z&gt;5&lt;/z&gt;"
           "&lt;/LEDProperties&gt;"),
       {"Зоны"},
       {"3", "5"}},
      {"type 1 shows devices",
       LedProperty(
           "&lt;LEDProperties type=&quot;1&quot;&gt;&lt;d&gt;9&lt;/d&gt;&lt;/LEDProperties&gt;"),
       {"Приборы"},
       {}},
      {"without type nothing is added", LedProperty("&lt;LEDProperties/&gt;"), {}, {}},
      {"NULL value is not a document", LedProperty("&lt;NULL&gt;"), {}, {}},
      {"a name that is not a GUID is not an indicator",
       "<prop name=\"LED1\" value=\"&lt;broken\"/>",
       {},
       {}},
      {"text of nested children is joined",
       LedProperty(
           "&lt;LEDProperties type=&quot;0&quot;&gt;&lt;z&gt;1&lt;i&gt;2&lt;/i&gt;&lt;/z&gt;"
           "&lt;/LEDProperties&gt;"),
       {"Зоны"},
       {"12"}},
      {"two indicators accumulate",
       LedProperty(
           "&lt;LEDProperties type=&quot;0&quot;&gt;&lt;z&gt;1&lt;/z&gt;&lt;/LEDProperties&gt;") +
           LedProperty("&lt;LEDProperties "
                       "type=&quot;0&quot;&gt;&lt;z&gt;2&lt;/z&gt;&lt;/LEDProperties&gt;"),
       {"Зоны", "Зоны"},
       {"1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ReadOutcome read = ReadCp1251(Indicator(c.props));
    ASSERT_TRUE(read.Ok) << read.Error;
    const TRubezhConfig& device = *read.Devices.at(0);
    Strings modes;
    // Collects every mode parameter in order; each one must be visible.
    for (const Param& param : ParamsOf(device)) {
      if (param.Name != "Индикатор состояния")
        continue;
      modes.push_back(param.Value);
      EXPECT_TRUE(param.Visible);
    }
    EXPECT_EQ(modes, c.modes);
    EXPECT_EQ(device.IndicatorZones, c.zones);
  }
}

TEST(ReadIndicator, ModeComesBeforeTheRawProperty) {
  const ReadOutcome read = ReadCp1251(Indicator(LedProperty(
      "&lt;LEDProperties type=&quot;0&quot;&gt;&lt;z&gt;3&lt;/z&gt;&lt;/LEDProperties&gt;")));
  ASSERT_TRUE(read.Ok) << read.Error;
  const std::vector<Param> params = ParamsOf(*read.Devices.at(0));
  ASSERT_GE(params.size(), 2u);
  // The mode is inserted just before the raw property, which keeps the unescaped document and
  // stays hidden.
  EXPECT_EQ(params[params.size() - 2], (Param{"Индикатор состояния", "Зоны", true}));
  EXPECT_EQ(params.back(), (Param{"12C48609-0618-4B74-9198-8A048D93D018",
                                  "<LEDProperties type=\"0\"><z>3</z></LEDProperties>", false}));
}

}  // namespace
