/*
 * Keeps per-window settings in the user's native settings store for the application. OpenForm
 * opens the group "Forms/<name>" for one window and remembers that window. Reads and writes act
 * only while such a group is open, and Close leaves every group, flushes and forgets the window.
 * Placement is stored as Left, Top, Right and Bottom of the normal bounds, with Right and Bottom
 * one past the last pixel, plus a Maximized flag.
 */
#include "configurator/framework/controls/TRiroRegistry.h"

#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "configurator/framework/controls/DesktopFit.h"

namespace configurator {
namespace {

// The bounds the window has when it is neither maximized nor full screen.
QRect NormalBounds(const QWidget& window) {
  // The normal geometry is used only when the window is maximized or full screen and has a valid
  // one; otherwise the current geometry is already the normal one.
  if ((window.isMaximized() || window.isFullScreen()) && window.normalGeometry().isValid())
    return window.normalGeometry();
  return window.geometry();
}

// The whole desktop the window is on, all of its screens together.
QRect DesktopOf(const QWidget& window) {
  const QScreen* screen = window.screen();
  // An invalid rectangle when the window has no screen, and then RestorePlacement skips the
  // fitting.
  return screen ? screen->virtualGeometry() : QRect();
}

}  // namespace

TRiroRegistry::TRiroRegistry(QString appName)
    : appName_(std::move(appName)),
      registry_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quendal"), appName_)) {}

TRiroRegistry::~TRiroRegistry() = default;

void TRiroRegistry::OpenForm(QWidget& window, const QString& subName) {
  // Closing first keeps a previous window's group from nesting under the new one.
  Close();
  QString name = subName.isEmpty() ? window.objectName() : subName;
  // The name comes from subName, else the object name, else the class name.
  if (name.isEmpty())
    name = QString::fromLatin1(window.metaObject()->className());
  registry_->beginGroup(QStringLiteral("Forms/") + name);
  control_ = &window;
}

void TRiroRegistry::Close() {
  while (!registry_->group().isEmpty())
    registry_->endGroup();
  registry_->sync();
  control_ = nullptr;
}

bool TRiroRegistry::ReadBool(const QString& name, bool defaultValue) {
  return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

int TRiroRegistry::ReadInteger(const QString& name, int defaultValue) {
  // Without an open window group nothing is read and the default comes back.
  if (registry_->group().isEmpty())
    return defaultValue;
  if (!registry_->contains(name)) {
    // A missing entry is stored with its default, so the first restore writes the window's current
    // values.
    registry_->setValue(name, defaultValue);
    return defaultValue;
  }
  bool converted = false;
  const int value = registry_->value(name).toInt(&converted);
  // A stored value that does not convert gives the default and is left in the store as it is.
  return converted ? value : defaultValue;
}

void TRiroRegistry::WriteBool(const QString& name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

void TRiroRegistry::WriteInteger(const QString& name, int value) {
  if (registry_->group().isEmpty())
    throw RegistryWriteError("TRiroRegistry.WriteInteger: no window key is open for \"" +
                             name.toStdString() + "\"");
  registry_->setValue(name, value);
  // The store is synced at once, so a failure to store shows in the status and is thrown here
  // rather than lost.
  registry_->sync();
  if (registry_->status() != QSettings::NoError)
    throw RegistryWriteError("TRiroRegistry.WriteInteger: cannot store \"" + name.toStdString() +
                             "\" in " + registry_->fileName().toStdString());
}

void TRiroRegistry::RestorePlacement() {
  if (!control_)
    return;
  QWidget& window = *control_;
  const QRect current = NormalBounds(window);
  // Each missing entry defaults to the current normal bounds, so a window that was never stored
  // keeps its place.
  const int left = ReadInteger(QStringLiteral("Left"), current.left());
  const int top = ReadInteger(QStringLiteral("Top"), current.top());
  const int right = ReadInteger(QStringLiteral("Right"), current.left() + current.width());
  const int bottom = ReadInteger(QStringLiteral("Bottom"), current.top() + current.height());
  const bool maximized = ReadBool(QStringLiteral("Maximized"), window.isMaximized());

  // A stored rectangle without area is no placement at all: the window keeps its bounds.
  QRect bounds(left, top, right - left, bottom - top);
  // E.g. a stored Left 100 with Right 100 gives width 0, and the current bounds are kept.
  if (bounds.width() <= 0 || bounds.height() <= 0)
    bounds = current;
  const QRect desktop = DesktopOf(window);
  // Fitted into the bounding rectangle of all screens, so a window stored beyond the present
  // screens is moved back in.
  window.setGeometry(desktop.isValid() ? FitWithinDesktop(bounds, desktop) : bounds);
  // Only the maximized bit changes; the other state flags stay as they were.
  window.setWindowState(maximized ? window.windowState() | Qt::WindowMaximized
                                  : window.windowState() & ~Qt::WindowMaximized);
}

void TRiroRegistry::SavePlacement() {
  // Unlike restoring, saving with no window open is an error.
  if (!control_)
    throw RegistryWriteError("TRiroRegistry.SavePlacement: no window key is open");
  const QRect bounds = NormalBounds(*control_);
  WriteInteger(QStringLiteral("Left"), bounds.left());
  WriteInteger(QStringLiteral("Top"), bounds.top());
  WriteInteger(QStringLiteral("Right"), bounds.left() + bounds.width());
  WriteInteger(QStringLiteral("Bottom"), bounds.top() + bounds.height());
  // Every write syncs and throws on failure, so a failed write stops the remaining ones.
  WriteBool(QStringLiteral("Maximized"), control_->isMaximized());
}

}  // namespace configurator
