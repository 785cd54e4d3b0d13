/*
 * Provides a Qt application on the offscreen platform for this object's lifetime unless one
 * already runs, and meanwhile sends Qt's messages to the diagnostic log.
 */
#include "configurator/rubezh/headless/HeadlessApplication.h"

#include <QApplication>
#include <string>

#include "common/log/LogFile.h"

namespace pyratune {

namespace {

// QApplication keeps references to its arguments for its whole life.
int argumentCount = 3;
char programName[] = "pyratune";
char platformSwitch[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformSwitch, platformName, nullptr};

void LogQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  logging::LogText("Qt: " + message.toStdString());
}

}  // namespace

HeadlessApplication::HeadlessApplication() {
  // When an application already runs, nothing is made and the handler is left alone, so the
  // destructor does nothing either.
  if (QCoreApplication::instance())
    return;
  previousHandler_ = qInstallMessageHandler(LogQtMessage);
  own_ = std::make_unique<QApplication>(argumentCount, arguments);
}

HeadlessApplication::~HeadlessApplication() {
  if (!own_)
    return;
  // The application goes first, so messages from its teardown still reach the log before the
  // previous handler returns.
  own_.reset();
  qInstallMessageHandler(previousHandler_);
}

}  // namespace pyratune
