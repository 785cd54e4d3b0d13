#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QTabWidget>

#include "common/notice/Notice.h"
#include "configurator/rubezh/TRubezhDrv.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/TRubezhs.h"
#include "configurator/rubezh/pages/RubezhConfigCommands.h"
#include "configurator/rubezh/reader/ParamDocument.h"
#include "tests/configurator/support/ConfiguratorTest.h"
#include "tests/configurator/support/TestPageWindow.h"

class QLineEdit;
class QString;
class QWidget;

namespace pyratune::testing_support {

// Records the notices of this module while it lives, instead of showing them.
class RecordedNotices {
 public:
  RecordedNotices() {
    notice::SetNoticeHandler([this](const notice::Notice& shown) { shown_.push_back(shown); });
  }
  ~RecordedNotices() { notice::SetNoticeHandler({}); }
  RecordedNotices(const RecordedNotices&) = delete;
  RecordedNotices& operator=(const RecordedNotices&) = delete;

  const std::vector<notice::Notice>& Shown() const { return shown_; }

 private:
  std::vector<notice::Notice> shown_;
};

// The page window of the Rubezh configuration window as the settings page sees it: it offers the
// import and the clearing, records the calls and runs WhileCommand inside each, standing for what
// the command does to the tree.
class CommandsPageWindow : public TestPageWindow, public RubezhConfigCommands {
 public:
  using TestPageWindow::TestPageWindow;

  void ImportConfig(const std::filesystem::path& file) override {
    Imported.push_back(file);
    if (WhileCommand)
      WhileCommand();
  }
  void ClearConfig() override {
    ++Clears;
    if (WhileCommand)
      WhileCommand();
  }

  std::vector<std::filesystem::path> Imported;
  int Clears = 0;
  std::function<void()> WhileCommand;
};

// A Rubezh driver with its settings, device list and zone list on the host; Open reads the tree
// and shows it in a page window, in which the tests open pages.
class RubezhPageTest : public ConfiguratorTest {
 protected:
  RubezhPageTest();
  ~RubezhPageTest() override;

  // A device (kind 5) or zone (kind 13) below the host's device or zone list, with its parameter
  // document and indicator entries (one per line).
  com::ComPtr<IBSubDevice> AddHostDevice(LONG address, const std::string& name,
                                         const rubezh::ParamDocument& params = {},
                                         const std::string& indicators = "");
  com::ComPtr<IBSubDevice> AddHostZone(LONG address, const std::string& name);

  // Reads the tree and shows it in a window that offers the configuration commands, or in one
  // that does not.
  void Open(bool offersCommands = true);
  TRubezhDrv& Driver() const;
  TRubezhOptions& Options() const { return *Driver().OptionsNode; }
  TRubezhItem& Device(std::size_t index) const;
  // The window; Commands() only when it offers the commands.
  TestPageWindow& Window() const { return *window_; }
  CommandsPageWindow& Commands() const { return *commands_; }

  // Opens a page of class `Page` for the tree nodes of `nodes`, counting its change
  // notifications in Modifications.
  template <class Page>
  std::unique_ptr<Page> OpenOn(std::initializer_list<TCustomNodeData*> nodes) {
    return OpenPage<Page>(*window_, NodesOf(nodes), [this] { ++Modifications; });
  }
  static std::unique_ptr<TListNodes> NodesOf(std::initializer_list<TCustomNodeData*> nodes);

  int Modifications = 0;
  RubezhHostLists lists_;

 private:
  std::unique_ptr<TRubezhs> root_;
  std::unique_ptr<TestPageWindow> window_;
  CommandsPageWindow* commands_ = nullptr;
};

// Types `text` into `control`, any characters.
void TypeText(QWidget& control, const QString& text);
// Replaces the text of `edit` as a user does: selects everything, deletes it and types `text`.
void RetypeText(QLineEdit& edit, const QString& text);

}  // namespace pyratune::testing_support
