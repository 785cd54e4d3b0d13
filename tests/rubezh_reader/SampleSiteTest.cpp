// The sample site as the vendor software would write it, the same site in other encodings, and a
// generated site.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/Encoding.h"
#include "common/text/Utf8.h"
#include "configurator/rubezh/reader/DevTypeCatalogue.h"
#include "tests/rubezh_reader/ReaderTestSupport.h"

namespace {

using namespace rubezh;
using namespace rubezh::testing;
using Strings = std::vector<std::string>;

// The sample file sits in a directory the build passes in as a macro, and every SampleSite test
// reads it, so its contents fix all the counts, names and addresses asserted below.
const std::filesystem::path kSampleSite =
    std::filesystem::path(PYRAVEX_SAMPLES_DIR) / "site-small.fsc";

// Reads in binary mode so that windows-1251 bytes and any byte order mark reach ReadBytes
// unchanged; if the file cannot be opened, nothing is inserted and the returned string is empty.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Reads through LoadConfigFile, which takes a path, while ReadBytes takes the bytes themselves;
// the outcome owns both lists and the error text, so the assertions can use them after the call.
ReadOutcome ReadFile(const std::filesystem::path& path) {
  ReadOutcome outcome;
  outcome.Ok =
      LoadConfigFile(path, outcome.Devices, outcome.Zones, outcome.FileText, &outcome.Error);
  return outcome;
}

// Only the records of the given list are visited, not their children, so the expected vectors hold
// one kind per item of that list.
std::vector<std::int32_t> Kinds(const RubezhConfigList& records) {
  std::vector<std::int32_t> kinds;
  for (const auto& record : records)
    kinds.push_back(record->Kind);
  return kinds;
}

// Each list adds its own size plus the recursive count below each record; for the sample site, the
// four top-level records and everything beneath them come to 18.
std::size_t CountDevices(const RubezhConfigList& records) {
  std::size_t count = records.size();
  for (const auto& record : records)
    count += CountDevices(record->Children);
  return count;
}

// Everything a read produced, as one text, to compare reads of the same site.
std::string Fingerprint(const ReadOutcome& read) {
  std::string text;
  // std::function lets the lambda call itself by name; each record becomes one line of
  // indentation, kind, address, Guid, the whole parameter XML, indicator zones and member Guids,
  // so two reads match only if tree shape, order, parameters and zone links all match.
  std::function<void(const RubezhConfigList&, int)> walk = [&](const RubezhConfigList& records,
                                                               int depth) {
    for (const auto& record : records) {
      text += std::string(depth, ' ') + std::to_string(record->Kind) + ' ' +
              std::to_string(record->Address) + ' ' + record->Guid + ' ' +
              record->Params->ToXmlText() + " zones:";
      for (const auto& zone : record->IndicatorZones)
        text += zone + ',';
      for (const TRubezhConfig* member : record->ZoneDevices)
        text += member->Guid + ',';
      text += '\n';
      walk(record->Children, depth + 1);
    }
  };
  // Devices come first, then zones, both at depth zero; zone members appear by Guid, so links are
  // compared without comparing pointers.
  walk(read.Devices, 0);
  walk(read.Zones, 0);
  return text;
}

TEST(SampleSite, ReadsTheWholeTree) {
  const ReadOutcome read = ReadFile(kSampleSite);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(CountDevices(read.Devices), 18u);

  // Top-level records stay in file order, not address order: their short addresses below run 0, 2,
  // 1, 4.
  EXPECT_EQ(Names(read.Devices),
            (Strings{"Канал USB", "Сервер интеграции", "Модуль Ethernet", "Резервный прибор"}));
  EXPECT_EQ(ShortAddresses(read.Devices), (Strings{"0", "2", "1", "4"}));
  EXPECT_EQ(Kinds(read.Devices), (std::vector<std::int32_t>{5, 10, 5, 5}));

  const TRubezhConfig& channel = *read.Devices[0];
  EXPECT_EQ(Names(channel.Children),
            (Strings{"Рубеж-2АМ", "Рубеж-2АМ", "Индикатор на посту охраны"}));
  const TRubezhConfig& firstPanel = *channel.Children[0];
  EXPECT_EQ(Names(firstPanel.Children),
            (Strings{"Дымовой у входа", "Дымовой в холле", "Тепловой на лестнице",
                     "Ручной у выхода", "Реле вентиляции"}));
  // A short address is the chain of numbers joined by backslashes; 0\0\4 is absent, so the relay
  // keeps 0\0\5 rather than being renumbered.
  EXPECT_EQ(ShortAddresses(firstPanel.Children),
            (Strings{"0\\0\\0", "0\\0\\1", "0\\0\\2", "0\\0\\3", "0\\0\\5"}));
  EXPECT_EQ(Kinds(firstPanel.Children), (std::vector<std::int32_t>{6, 6, 6, 6, 10}));
  const TRubezhConfig& secondPanel = *channel.Children[1];
  EXPECT_EQ(Names(secondPanel.Children),
            (Strings{"Тревожная кнопка", "Сирена", "Дымовой в серверной", "Тепловой в кассе"}));
  // Address 0\1\0 comes third, which again shows that children keep file order instead of being
  // sorted by address.
  EXPECT_EQ(ShortAddresses(secondPanel.Children),
            (Strings{"0\\1\\1", "0\\1\\2", "0\\1\\0", "0\\1\\4"}));

  const TRubezhConfig& indicator = *channel.Children[2];
  // Indicator zones are held as the text of zone numbers, not as links to zone records.
  EXPECT_EQ(indicator.IndicatorZones, (Strings{"1", "2"}));
  // The image index is chosen from the kind together with the record's type GUID parameter.
  EXPECT_EQ(ImageOfDevType(indicator.Kind, GetParamValue(*indicator.Params, kParamTypeGuid)), 35);
}

TEST(SampleSite, ReadsZonesWithTheirMembers) {
  const ReadOutcome read = ReadFile(kSampleSite);
  ASSERT_TRUE(read.Ok) << read.Error;
  // This is an ASSERT rather than an EXPECT because the checks below index Zones[0] to Zones[3].
  ASSERT_EQ(read.Zones.size(), 4u);
  EXPECT_EQ(Names(read.Zones),
            (Strings{"Холл 1 этажа", "Лестничная клетка", "Серверная", "Касса №1"}));
  // "Ручной у выхода" belongs to the first two zones, and "Тепловой в кассе" belongs to the last
  // two, so one device may be linked from several zones.
  EXPECT_EQ(Names(read.Zones[0]->ZoneDevices),
            (Strings{"Дымовой у входа", "Дымовой в холле", "Ручной у выхода"}));
  EXPECT_EQ(Names(read.Zones[1]->ZoneDevices),
            (Strings{"Тепловой на лестнице", "Ручной у выхода"}));
  // "Дымовой в коридоре Б" is not among the children listed for either panel of the first channel,
  // so zone members come from anywhere in the device tree.
  EXPECT_EQ(Names(read.Zones[2]->ZoneDevices),
            (Strings{"Дымовой в серверной", "Тепловой в кассе", "Дымовой в коридоре Б"}));
  EXPECT_EQ(Names(read.Zones[3]->ZoneDevices), (Strings{"Тревожная кнопка", "Тепловой в кассе"}));
  EXPECT_EQ(GetParamValue(*read.Zones[0]->Params, kParamDescription),
            "Вход в бизнес-центр «Северный»");
  // The text is UTF-8 under a windows-1251 declaration, and each parameter's visible flag is
  // written as True or False.
  EXPECT_EQ(
      read.Zones[3]->Params->ToXmlText(),
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><params>"
      "<param><name>Индекс</name><value>13</value><visible>False</visible></param>"
      "<param><name>Название</name><value>Касса №1</value><visible>False</visible></param>"
      "<param><name>Описание</name><value>Тревожная кнопка кассира</value>"
      "<visible>True</visible></param>"
      "<param><name>Назначение зоны</name><value>Охранная</value><visible>True</visible></param>"
      "<param><name>Вид зоны</name><value>Без права снятия</value><visible>True</visible></param>"
      "<param><name>Автоперевзятие, сек</name><value>600</value><visible>True</visible></param>"
      "<param><name>Входная/выходная задержка, сек</name><value>0</value>"
      "<visible>True</visible></param>"
      "<param><name>Тихая тревога</name><value>Да</value><visible>True</visible></param>"
      "</params>");
}

// FileText keeps the file's own declaration but holds UTF-8 content, with no newline between
// elements; only '\n' is looked for.
TEST(SampleSite, FileTextIsTheDocumentAgainUnderItsOwnDeclaration) {
  const ReadOutcome read = ReadFile(kSampleSite);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_TRUE(read.FileText.starts_with(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><config><drv idx=\"0\" name=\"Компьютер\" "
      "id=\"{F8340ECE-C950-498D-88CD-DCBABBC604F3}\"/><drv idx=\"1\""))
      << read.FileText.substr(0, 200);
  EXPECT_TRUE(text::IsValidUtf8(read.FileText));
  EXPECT_EQ(read.FileText.find('\n'), std::string::npos) << "no whitespace between elements";
  EXPECT_TRUE(read.FileText.ends_with("</config>"));
}

// The reference is the raw windows-1251 file; each variant carries the same content declared as
// UTF-8, with no declaration, or behind a byte order mark, and each must give an identical
// fingerprint.
TEST(SampleSite, ReadsTheSameInEveryEncodingTheFileMayDeclare) {
  const std::string cp1251 = FileBytes(kSampleSite);
  const ReadOutcome reference = ReadBytes(cp1251);
  ASSERT_TRUE(reference.Ok) << reference.Error;
  const std::string fingerprint = Fingerprint(reference);
  // Checks that the fingerprint holds decoded Cyrillic, so equal fingerprints cannot be two
  // equally empty ones.
  ASSERT_NE(fingerprint.find("Дымовой в коридоре Б"), std::string::npos);

  const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  ASSERT_TRUE(cp1251.starts_with(declaration));
  // Everything after the declaration is converted, so the body begins with whatever followed the
  // declaration in the file.
  const std::string body = text::Cp1251ToUtf8(cp1251.substr(declaration.size()));
  struct Variant {
    const char* description;
    std::string bytes;
    const char* fileTextStart;
  };
  // The no-declaration variant is cut from "<config>"; fileTextStart shows that FileText keeps
  // each variant's own declaration and leaves out the byte order mark.
  const Variant variants[] = {
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>"},
      {"no declaration", body.substr(body.find("<config>")), "<config>"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + body,
       "<?xml version=\"1.0\"?><config>"},
  };
  for (const auto& variant : variants) {
    SCOPED_TRACE(variant.description);
    const ReadOutcome read = ReadBytes(variant.bytes);
    ASSERT_TRUE(read.Ok) << read.Error;
    EXPECT_EQ(Fingerprint(read), fingerprint);
    EXPECT_TRUE(read.FileText.starts_with(variant.fileTextStart)) << read.FileText.substr(0, 80);
  }
}

// The generated site and its expected counts come from build macros, and these are defined only
// when the build could run its generator.
TEST(GeneratedSite, HoldsTheRequestedDevicesAndZones) {
#ifndef PYRAVEX_GENERATED_SITE
  GTEST_SKIP() << "Python 3 was not found when the build was configured";
#else
  const ReadOutcome read = ReadFile(PYRAVEX_GENERATED_SITE);
  ASSERT_TRUE(read.Ok) << read.Error;
  EXPECT_EQ(CountDevices(read.Devices), PYRAVEX_GENERATED_DEVICES);
  ASSERT_EQ(read.Zones.size(), PYRAVEX_GENERATED_ZONES);
  std::size_t links = 0;
  for (const auto& zone : read.Zones) {
    links += zone->ZoneDevices.size();
    // The length is counted in characters by Utf8Length, not in bytes.
    EXPECT_GE(text::Utf8Length(zone->Params->ToXmlText()), 200u) << "every zone has parameters";
  }
  // The check uses integer arithmetic: with 1000 devices it needs more than 900 links, and a
  // device in two zones counts twice.
  EXPECT_GT(links, CountDevices(read.Devices) * 9 / 10) << "nearly every device is in a zone";
#endif
}

}  // namespace
