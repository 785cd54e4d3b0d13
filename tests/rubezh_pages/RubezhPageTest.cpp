/*
 * Builds a host with a Rubezh driver, its settings, device list and zone list, and shows its model
 * in a real window. The constructor creates the lists under the site's driver, and AddHostDevice
 * and AddHostZone add nodes below them. Open then builds the model, picks a window that records
 * commands or a plain one, fills the tree and waits until the window is exposed. Driver, Device
 * and NodesOf read the model, so they need Open first; the destructor frees the window before the
 * model.
 */
#include "tests/rubezh_pages/RubezhPageTest.h"

#include <QLineEdit>
#include <QTest>

#include "common/host/HostNodes.h"
#include "common/host/NodeKinds.h"
#include "configurator/framework/NodeTreeItem.h"

namespace pyratune::testing_support {

RubezhPageTest::RubezhPageTest() : lists_(AddRubezhLists(*site_.Driver().Get())) {}

// The window and its tree nodes go before the node objects they show.
RubezhPageTest::~RubezhPageTest() {
  window_.reset();
  root_.reset();
}

com::ComPtr<IBSubDevice> RubezhPageTest::AddHostDevice(LONG address, const std::string& name,
                                                       const rubezh::ParamDocument& params,
                                                       const std::string& indicators) {
  auto device = AddHostNode(*lists_.Devices.Get(), host::node_kind::kDevice, address, name);
  // The parameter document is stored as its XML text, and the indicator entries are stored as
  // given.
  SetHostString(*device.Get(), "parameters", params.ToXmlText());
  SetHostString(*device.Get(), "indicators", indicators);
  return device;
}

com::ComPtr<IBSubDevice> RubezhPageTest::AddHostZone(LONG address, const std::string& name) {
  return AddHostNode(*lists_.Zones.Get(), host::node_kind::kZone, address, name);
}

void RubezhPageTest::Open(bool offersCommands) {
  root_ = TRubezhs::New();
  if (offersCommands) {
    auto window = std::make_unique<CommandsPageWindow>(root_.get());
    // commands_ is a raw pointer, while window_ owns the window; without commands it stays null.
    commands_ = window.get();
    window_ = std::move(window);
  } else {
    window_ = std::make_unique<TestPageWindow>(root_.get());
  }
  window_->Controller().FillTree();
  window_->resize(560, 600);
  window_->show();
  // A failed ASSERT here returns only from Open; the calling test continues unless it checks for
  // failure.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

TRubezhDrv& RubezhPageTest::Driver() const {
  return *static_cast<TRubezhDrv*>(root_->GetChild(0));
}

TRubezhItem& RubezhPageTest::Device(std::size_t index) const {
  // The cast is unchecked; the index must be within the device list.
  return *static_cast<TRubezhItem*>(Driver().DevicesNode->GetChild(index));
}

std::unique_ptr<TListNodes> RubezhPageTest::NodesOf(std::initializer_list<TCustomNodeData*> nodes) {
  auto list = std::make_unique<TListNodes>();
  // Each node's tree item is collected, so Open must already have filled the tree.
  for (TCustomNodeData* node : nodes)
    list->Add(node->GetTreeNode());
  return list;
}

void TypeText(QWidget& control, const QString& text) {
  // Key by key with the typed text, as a keyboard delivers it; QTest's own typing knows only ASCII.
  for (const QChar typed : text)
    QTest::sendKeyEvent(QTest::Click, &control, Qt::Key_unknown, QString(typed), Qt::NoModifier);
}

void RetypeText(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  edit.selectAll();
  // The Backspace deletes the whole selection, leaving the edit empty before typing.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  TypeText(edit, text);
}

}  // namespace pyratune::testing_support
