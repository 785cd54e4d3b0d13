/*
 * The constructor points QSettings' native user-scope path at the test's folder and sends shown
 * notices into notices_. It also subscribes to the host core's change feed and keeps only the
 * ConfigurationChanged entries. The destructor undoes both hooks. Show wraps one entry.Show call.
 */
#include "tests/rubezh_entry/ShowFixture.h"

#include <QSettings>

#include "common/log/LogFile.h"
#include "testing/Files.h"
#include "tests/rubezh_entry/ConfigWindowScript.h"

namespace pyratune::entry_testing {

ShowFixture::ShowFixture() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(settingsFolder_.Path().string()));
  notice::SetNoticeHandler([this](const notice::Notice& shown) { notices_.push_back(shown); });
  subscription_ = site_.Core().Subscribe([this](const host::core::HostChange& change) {
    if (const auto* notified = std::get_if<host::core::ConfigurationChanged>(&change))
      configurationNotices_.push_back(*notified);
  });
}

// The lambdas capture this, so both hooks are removed here, before the fixture's members go away.
ShowFixture::~ShowFixture() {
  subscription_.Unsubscribe();
  notice::SetNoticeHandler({});
}

ShowOutcome ShowFixture::Show(IPyratune& entry, IUnknown* core,
                              std::function<void(QWidget&)> user) {
  // The script must live through the whole call, because the window opens and closes inside
  // entry.Show.
  const ConfigWindowScript script(std::move(user));
  ShowOutcome outcome;
  outcome.Code = entry.Show(core, 268, &outcome.Result);
  outcome.WindowShown = script.Ran();
  return outcome;
}

std::string ShowFixture::DiagnosticLog() const {
  return pyravex::testkit::ReadFile(logging::DefaultLogPath());
}

}  // namespace pyratune::entry_testing
