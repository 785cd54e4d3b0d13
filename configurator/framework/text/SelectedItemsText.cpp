/*
 * Picks the phrase from the last two decimal digits of the count alone.
 */
#include "configurator/framework/text/SelectedItemsText.h"

#include <QCoreApplication>

namespace configurator {

QString SelectedItemsText(long long count) {
  const QString digits = QString::number(count);
  const QChar last = digits.back();
  // A tens digit of 1 forces the many-form: 12 ends in 2 but takes " элементов выбрано.".
  const bool teens = digits.size() > 1 && digits.at(digits.size() - 2) == u'1';
  const char* phrase = " элементов выбрано.";
  if (!teens && last == u'1')
    phrase = " элемент выбран.";
  else if (!teens && last >= u'2' && last <= u'4')
    phrase = " элемента выбрано.";
  return digits + QCoreApplication::translate("TFrmDeviceDefault", phrase);
}

}  // namespace configurator
