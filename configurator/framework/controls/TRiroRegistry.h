#pragma once

#include <memory>
#include <stdexcept>

#include <QPointer>
#include <QString>

class QSettings;
class QWidget;

namespace configurator {

// A setting that could not be stored.
class RegistryWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The configurator's stored window settings: QSettings of organisation "Quendal" and the given
// application, one group "Forms/<window name>" per window, every value a 32-bit integer (booleans
// as 0 or 1): "Left", "Top", "Right", "Bottom" (the window's normal bounds, right and bottom
// exclusive), "Maximized", and whatever view settings the window keeps there.
//
// A group is open between OpenForm and Close. Reads never throw: a missing value is written back
// with the default and the default returned, an unreadable one gives the default. Writes throw
// RegistryWriteError when the value cannot be stored. UI thread only (it moves windows).
class TRiroRegistry {
 public:
  explicit TRiroRegistry(QString appName);
  ~TRiroRegistry();

  const QString& AppName() const { return appName_; }

  // Opens the group of `window`: "Forms/" followed by `subName`, or by the window's object name
  // when no sub-name is given (its class name when it has none). Closes a group still open first.
  void OpenForm(QWidget& window, const QString& subName = {});
  // Stores what was written and closes the group.
  void Close();

  bool ReadBool(const QString& name, bool defaultValue);
  int ReadInteger(const QString& name, int defaultValue);
  void WriteBool(const QString& name, bool value);
  void WriteInteger(const QString& name, int value);

  // Gives the open window its stored bounds (its current ones where nothing is stored), brought
  // within the desktop, then its stored maximized or normal state. Nothing without an open window.
  void RestorePlacement();
  // Stores the open window's normal bounds and whether it is maximized.
  void SavePlacement();

 private:
  QString appName_;
  std::unique_ptr<QSettings> registry_;
  QPointer<QWidget> control_;  // the window whose group is open; not owned
};

}  // namespace configurator
