#include "configurator/rubezh/headless/HeadlessApplication.h"

#include <QApplication>

namespace pyratune {

namespace {

// QApplication keeps references to its arguments for its whole life.
int argumentCount = 3;
char programName[] = "pyratune";
char platformSwitch[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformSwitch, platformName, nullptr};

}  // namespace

HeadlessApplication::HeadlessApplication() {
  if (!QCoreApplication::instance())
    own_ = std::make_unique<QApplication>(argumentCount, arguments);
}

HeadlessApplication::~HeadlessApplication() = default;

}  // namespace pyratune
