/*
 * Tests TRiroRegistry, which keeps a form's placement and view settings under "Forms/<object
 * name>/" in QSettings' native user-scope store for the application name it is given.
 * TemporarySettings points that store at a temporary folder for each test. Stored and Store open
 * their own QSettings to read or plant values as a separate reader would. A test opens the
 * registry for a window with OpenForm, then reads, writes, saves or restores placement and calls
 * Close, after which the stored values are checked. The expected rectangles follow from the
 * fixture window at (50, 60), sized 300 by 200.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include "configurator/framework/controls/TRiroRegistry.h"

namespace configurator {
namespace {

// Settings in a folder of their own, from before the first settings object is made until the end.
struct TemporarySettings {
  TemporarySettings() {
    // Redirecting the native user-scope path moves every later QSettings of that scope into the
    // folder, so it must happen before any such object is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path());
  }
  ~TemporarySettings() {
    // Puts the path back to the standard configuration location, so later tests are not pointed
    // into a deleted folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  QTemporaryDir Folder;
};

// Every test gets a settings folder of its own, and a window like the configurator's.
class RiroRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings.Folder.isValid());
    // The object name picks the settings group, matching the FmDeviceConfig path that Stored and
    // Store use.
    window.setObjectName(QStringLiteral("FmDeviceConfig"));
    window.setGeometry(50, 60, 300, 200);
  }

  // What is stored under the window's group, read as another process would.
  QVariant Stored(const QString& name) const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quendal"),
                       QStringLiteral("Config"));
    return settings.value(QStringLiteral("Forms/FmDeviceConfig/") + name);
  }

  void Store(const QString& name, const QVariant& value) const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quendal"),
                       QStringLiteral("Config"));
    settings.setValue(QStringLiteral("Forms/FmDeviceConfig/") + name, value);
  }

  TemporarySettings settings;  // first: the registry below already opens its settings
  QWidget window;
  TRiroRegistry registry{QStringLiteral("Config")};
};

TEST_F(RiroRegistry, FirstStartReadsAndWritesTheDefaults) {
  registry.OpenForm(window);
  registry.RestorePlacement();
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("StatusBar"), true));
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("Captions"), true));
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("ViewStyle"), 0), 0);
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("LogoInform"), true));
  EXPECT_FALSE(registry.ReadBool(QStringLiteral("AutoSort"), false));
  registry.Close();

  EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
  // Right and Bottom are stored as left plus width and top plus height: 50 + 300 = 350 and 60 +
  // 200 = 260. The defaults passed to the reads are stored as numbers, true as 1 and false as 0.
  const std::pair<const char*, int> expected[] = {
      {"Left", 50},     {"Top", 60},     {"Right", 350},   {"Bottom", 260},   {"Maximized", 0},
      {"StatusBar", 1}, {"Captions", 1}, {"ViewStyle", 0}, {"LogoInform", 1}, {"AutoSort", 0},
  };
  for (const auto& [name, value] : expected) {
    const QVariant stored = Stored(QString::fromLatin1(name));
    // Stops at the first missing key and names it.
    ASSERT_TRUE(stored.isValid()) << name;
    EXPECT_EQ(stored.toInt(), value) << name;
  }
}

TEST_F(RiroRegistry, StoredValuesAreReadBackNotReplacedByDefaults) {
  registry.OpenForm(window);
  registry.WriteInteger(QStringLiteral("ViewStyle"), 2);
  registry.WriteBool(QStringLiteral("Captions"), false);
  // A key that is not among those read on first start; it is stored and read back the same way.
  registry.WriteInteger(QStringLiteral("Oversized"), 7);
  registry.Close();

  // A fresh registry for the same application name sees what the first one wrote.
  TRiroRegistry later(QStringLiteral("Config"));
  later.OpenForm(window);
  EXPECT_EQ(later.ReadInteger(QStringLiteral("ViewStyle"), 0), 2);
  EXPECT_FALSE(later.ReadBool(QStringLiteral("Captions"), true));
  EXPECT_EQ(later.ReadInteger(QStringLiteral("Oversized"), 0), 7);
  later.Close();
  EXPECT_EQ(Stored(QStringLiteral("Captions")).toInt(), 0);
}

TEST_F(RiroRegistry, AnUnreadableValueGivesTheDefaultAndStaysAsStored) {
  Store(QStringLiteral("ViewStyle"), QStringLiteral("wide"));
  registry.OpenForm(window);
  // "wide" reads as neither an integer nor a boolean, so both reads give the default they were
  // passed, and neither rewrites the stored string.
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("ViewStyle"), 1), 1);
  EXPECT_TRUE(registry.ReadBool(QStringLiteral("ViewStyle"), true));
  registry.Close();
  EXPECT_EQ(Stored(QStringLiteral("ViewStyle")).toString(), QStringLiteral("wide"));
}

TEST_F(RiroRegistry, ASubNameChoosesTheGroup) {
  // With a sub-name the group is Forms/Import instead of the window's object name.
  registry.OpenForm(window, QStringLiteral("Import"));
  registry.WriteInteger(QStringLiteral("ViewStyle"), 3);
  registry.Close();
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quendal"),
                     QStringLiteral("Config"));
  EXPECT_EQ(settings.value(QStringLiteral("Forms/Import/ViewStyle")).toInt(), 3);
  EXPECT_FALSE(Stored(QStringLiteral("ViewStyle")).isValid());
}

TEST_F(RiroRegistry, PlacementComesBackAsSaved) {
  window.setGeometry(40, 30, 420, 310);
  registry.OpenForm(window);
  registry.SavePlacement();
  registry.Close();

  QWidget next;
  next.setObjectName(QStringLiteral("FmDeviceConfig"));
  next.setGeometry(0, 0, 100, 100);
  // The same registry is opened again, for another window, after Close. next starts at (0, 0),
  // sized 100 by 100, so the restored geometry shows.
  registry.OpenForm(next);
  registry.RestorePlacement();
  registry.Close();
  EXPECT_EQ(next.geometry(), QRect(40, 30, 420, 310));
  EXPECT_FALSE(next.isMaximized());
}

TEST_F(RiroRegistry, AStoredMaximizedStateIsRestored) {
  Store(QStringLiteral("Maximized"), 1);
  registry.OpenForm(window);
  registry.RestorePlacement();
  registry.Close();
  EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(RiroRegistry, AStoredRectangleWiderThanTheDesktopEndsAtItsRightEdge) {
  const QRect desktop = window.screen()->virtualGeometry();
  Store(QStringLiteral("Left"), desktop.left() + 100);
  Store(QStringLiteral("Top"), desktop.top() + 50);
  // The stored width is the desktop's width plus 300. Restoring keeps the top and the height of
  // 250 - 50 = 200. It moves and narrows the rectangle so that it spans the desktop from its left
  // edge to its right.
  Store(QStringLiteral("Right"), desktop.left() + 100 + desktop.width() + 300);
  Store(QStringLiteral("Bottom"), desktop.top() + 250);
  registry.OpenForm(window);
  registry.RestorePlacement();
  registry.Close();
  EXPECT_EQ(window.geometry().right(), desktop.right());
  EXPECT_EQ(window.geometry().left(), desktop.left());
  EXPECT_EQ(window.geometry().top(), desktop.top() + 50);
  EXPECT_EQ(window.geometry().height(), 200);
}

TEST_F(RiroRegistry, AStoredRectangleWithoutAreaLeavesTheWindowAsItIs) {
  Store(QStringLiteral("Left"), 500);
  // Right lies left of Left, giving a negative width, and no Top or Bottom is stored. The window
  // keeps its fixture geometry.
  Store(QStringLiteral("Right"), 100);
  registry.OpenForm(window);
  registry.RestorePlacement();
  registry.Close();
  EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(RiroRegistry, WritesWithoutAnOpenWindowThrowAndReadsGiveTheDefault) {
  // OpenForm has not been called.
  EXPECT_THROW(registry.WriteInteger(QStringLiteral("ViewStyle"), 1), RegistryWriteError);
  EXPECT_THROW(registry.SavePlacement(), RegistryWriteError);
  EXPECT_EQ(registry.ReadInteger(QStringLiteral("ViewStyle"), 3), 3);
  registry.RestorePlacement();
  EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(RiroRegistry, AFailedWriteThrowsWhileReadsStillGiveTheDefault) {
  // The settings folder would have to be made inside a file.
  const QString blocker = settings.Folder.filePath(QStringLiteral("blocker"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Pointing the settings path below a regular file makes the folder impossible to create.
  // TemporarySettings resets the path when the test ends.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker + "/settings");
  TRiroRegistry unwritable(QStringLiteral("Config"));
  unwritable.OpenForm(window);
  EXPECT_EQ(unwritable.ReadInteger(QStringLiteral("ViewStyle"), 2), 2);
  // The write reports its failure by throwing, while Close below does not throw.
  EXPECT_THROW(unwritable.WriteInteger(QStringLiteral("ViewStyle"), 1), RegistryWriteError);
  EXPECT_NO_THROW(unwritable.Close());
}

}  // namespace
}  // namespace configurator
