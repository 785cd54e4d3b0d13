#pragma once

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QVariant>

#include <memory>

#include "configurator/framework/FrameClasses.h"
#include "configurator/framework/pages/TFrmDeviceCustom.h"
#include "configurator/framework/window/TFmDeviceConfig.h"
#include "testing/TempFolder.h"
#include "tests/configurator/support/ControllerFixture.h"
#include "tests/configurator/support/ScriptedQuestions.h"

namespace pyratune::testing_support {

// A page class whose pages refuse to be left while RefusingPage::Refuse is set.
inline constexpr PageClass kRefusingPage{"TRefusingPage", &kFrmDeviceCustom};

class RefusingPage : public TFrmDeviceCustom {
 public:
  using TFrmDeviceCustom::TFrmDeviceCustom;
  static inline bool Refuse = false;

 protected:
  bool CanLeaveSingle() override { return !Refuse; }
};

// The framework's configuration window over the test driver, knowing the refusing page too.
class TestConfigWindow : public TFmDeviceConfig {
 public:
  explicit TestConfigWindow(TDrvsNodeData* root) : TFmDeviceConfig(root, nullptr) {}

 protected:
  std::unique_ptr<TFrmDeviceCustom> CreatePage(const PageClass& pageClass,
                                               std::unique_ptr<TListNodes> nodes,
                                               TFrmDeviceCustom::Notification onModified) override {
    if (&pageClass == &kRefusingPage)
      return OpenPage<RefusingPage>(*this, std::move(nodes), std::move(onModified));
    return TFmDeviceConfig::CreatePage(pageClass, std::move(nodes), std::move(onModified));
  }
};

// The configuration window shown over the test driver's host nodes, with its settings in a
// folder of the test's own. The window goes before the model it shows.
class WindowFixture : public ControllerFixture {
 protected:
  WindowFixture() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settingsFolder_.Path().string()));
    RefusingPage::Refuse = false;
  }

  // Reads the model from the host and shows the window, which fills its tree.
  void OpenWindow() {
    root_ = TTestRoot::New();
    config_ = std::make_unique<TestConfigWindow>(root_.get());
    config_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(config_.get()));
  }

  void SelectInWindow(TCustomNodeData& node) {
    config_->TreeView().setCurrentItem(node.GetTreeNode());
  }
  TCustomNodeData* Current() { return config_->Controller().Current(); }
  QAction& Action(const char* name) {
    auto* action = config_->findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
      throw std::logic_error(std::string("no action ") + name);
    return *action;
  }

  // A value of the window's settings as stored; invalid when there is none.
  static QVariant Stored(const char* name) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quendal"),
                       QStringLiteral("Config"));
    return settings.value(QStringLiteral("Forms/fmDeviceConfig/") + QLatin1String(name));
  }
  static void Store(const char* name, int value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quendal"),
                       QStringLiteral("Config"));
    settings.setValue(QStringLiteral("Forms/fmDeviceConfig/") + QLatin1String(name), value);
  }

  pyravex::testkit::TempFolder settingsFolder_;
  ScriptedQuestions questions_;
  std::unique_ptr<TestConfigWindow> config_;
};

}  // namespace pyratune::testing_support
