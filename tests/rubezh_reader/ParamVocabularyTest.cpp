/*
 * Tests how raw zone parameters and device properties become displayed captions and values.
 * TranslateZoneParam returns a result for every name and passes unknown names through unchanged
 * and hidden. TranslateDeviceProperty returns no value for names it does not know. Each case gives
 * the raw name and value together with the expected caption, value and visibility.
 */
#include "configurator/rubezh/reader/ParamVocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rubezh;

// rawName and rawValue are the input. caption, value and visible are what the translation must
// produce.
struct TranslationCase {
  const char* rawName;
  const char* rawValue;
  const char* caption;
  const char* value;
  bool visible;
};

TEST(ZoneVocabulary, TranslatesNamesAndValues) {
  // Only some numeric codes get a caption. For example, GuardZoneType 1 and 7 come back as the
  // bare number, non-numeric text reads as 0, and an empty Skipped reads like 1. An empty Delay
  // stays empty.
  const TranslationCase cases[] = {
      {"FireDeviceCount", "2", "Кол-во извещателей для сработки", "2", true},
      {"Skipped", "0", "Тихая тревога", "Нет", true},
      {"Skipped", "1", "Тихая тревога", "Да", true},
      {"Skipped", "", "Тихая тревога", "Да", true},
      {"GuardZoneType", "0", "Вид зоны", "Обычная", true},
      {"GuardZoneType", "1", "Вид зоны", "1", true},
      {"GuardZoneType", "2", "Вид зоны", "С задержкой входа/выхода", true},
      {"GuardZoneType", "3", "Вид зоны", "Без права снятия", true},
      {"GuardZoneType", "7", "Вид зоны", "7", true},
      {"GuardZoneType", "abc", "Вид зоны", "Обычная", true},  // not a number reads as 0
      {"ExitRestoreType", "0", "При возобновлении запуска", "Сбрасывать таймер", true},
      {"ExitRestoreType", "1", "При возобновлении запуска", "Возобновлять таймер", true},
      {"EnableExitTime", "0", "Включить отсчёт времени эвакуации", "Нет", true},
      {"EnableExitTime", "1", "Включить отсчёт времени эвакуации", "Да", true},
      {"AutoSet", "600", "Автоперевзятие, сек", "600", true},
      {"Delay", "30", "Входная/выходная задержка, сек", "30", true},
      {"ExitTime", "120", "Время эвакуации, сек", "120", true},
      {"ZoneType", "0", "Назначение зоны", "Пожарная", true},
      {"ZoneType", "1", "Назначение зоны", "Охранная", true},
      {"Delay", "", "Входная/выходная задержка, сек", "", true},
      {"Unknown", "raw", "Unknown", "raw", false},
      {"zonetype", "0", "zonetype", "0", false},  // names are case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rawName) + "=" + c.rawValue);
    const TranslatedParam param = TranslateZoneParam(c.rawName, c.rawValue);
    EXPECT_EQ(param.Name, c.caption);
    EXPECT_EQ(param.Value, c.value);
    EXPECT_EQ(param.Visible, c.visible);
  }
}

TEST(DeviceVocabulary, TranslatesNamesAndValues) {
  // A value of -1 clears the serial number and the firmware version but is kept for the database
  // version. NotUsed is inverted, so 0 shows Да. The GUID loses its braces, keeps its case and is
  // hidden.
  const TranslationCase cases[] = {
      {"AllowControl", "0", "Разрешить управление", "Нет", true},
      {"AllowControl", "1", "Разрешить управление", "Да", true},
      {"Config$SerialNum", "123", "Заводской номер", "123", true},
      {"Config$SerialNum", "-1", "Заводской номер", "", true},
      {"Config$SoftVersion", "1.42", "Версия микропрограммы", "1.42", true},
      {"Config$SoftVersion", "-1", "Версия микропрограммы", "", true},
      {"Config$DBVersion", "-1", "Версия БД", "-1", true},
      {"Config$TempLimit", "70", "Порог температуры", "70", true},
      {"Config$FireTwoOn", "30", "Задержка \"Пожар-2\", с", "30", true},
      {"Config$BaudRate", "115200", "Скорость, бит/с", "115200", true},
      {"ControlType", "0", "Управление", "Не управляется", true},
      {"ControlType", "2", "Управление", "Включение/отключение", true},
      {"IPAddr", "10.0.0.5", "Адрес", "10.0.0.5", true},
      {"Address", "2", "Внутренний адрес", "2", true},
      {"NotUsed", "0", "Подключен", "Да", true},
      {"NotUsed", "1", "Подключен", "Нет", true},
      {"INT$DEV_GUID", "{AB-cd}", "GUID", "AB-cd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rawName) + "=" + c.rawValue);
    const auto param = TranslateDeviceProperty(c.rawName, c.rawValue);
    // ASSERT here ends the test at the first unknown name, before the empty optional is
    // dereferenced.
    ASSERT_TRUE(param.has_value());
    EXPECT_EQ(param->Name, c.caption);
    EXPECT_EQ(param->Value, c.value);
    EXPECT_EQ(param->Visible, c.visible);
  }
  // An unknown name, or a known name written in lower case, gives no result at all.
  EXPECT_FALSE(TranslateDeviceProperty("Something", "1").has_value());
  EXPECT_FALSE(TranslateDeviceProperty("allowcontrol", "1").has_value());
}

}  // namespace
