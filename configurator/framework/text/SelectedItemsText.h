#pragma once

#include <QString>

namespace configurator {

// "<count> элемент выбран." with the noun and verb agreeing with the count by the Russian rules
// of plurals: 1, 21, 101 take "элемент выбран"; 2-4, 22-24 "элемента выбрано"; 0, 5-20, 25-30,
// 111-114 "элементов выбрано". Thread-safe.
QString SelectedItemsText(long long count);

}  // namespace configurator
