/*
 * Implements the base property page. SetNodes takes over the node list, derives NodeData and the
 * multi-node flag from it, places the page in the window and loads its controls with loading_ set,
 * and only then stores the change notification. The other methods pass on to the single-node or
 * multi-node hook, and the methods that change tree nodes do nothing while loading_ is set or no
 * node list is bound.
 */
#include "configurator/framework/pages/TFrmDeviceCustom.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/log/LogFile.h"
#include "common/notice/Notice.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/TCustomNodeData.h"
#include "configurator/framework/pages/PageWindow.h"

namespace pyratune {

TFrmDeviceCustom::TFrmDeviceCustom(PageWindow& window)
    : window_(window), pageControl_(new QTabWidget(this)), tsMain_(new QWidget) {
  setObjectName(QStringLiteral("FrmDeviceCustom"));
  resize(451, 304);
  pageControl_->setObjectName(QStringLiteral("PageControl"));
  tsMain_->setObjectName(QStringLiteral("tsMain"));
  pageControl_->addTab(tsMain_, tr("Основные"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageControl_);
}

TFrmDeviceCustom::~TFrmDeviceCustom() = default;

void TFrmDeviceCustom::ChangeNodeText(const std::string& text) {
  if (loading_ || !nodes_)
    return;
  try {
    for (std::size_t index = 0; index < nodes_->Count(); ++index)
      nodes_->Item(index)->SetText(text);
  } catch (...) {
    logging::LogText("TFrmDeviceCustom.ChangeNodeText: Exception");
  }
}

void TFrmDeviceCustom::ChangeNodeIcon(int imageIndex) {
  if (loading_ || !nodes_)
    return;
  try {
    for (std::size_t index = 0; index < nodes_->Count(); ++index) {
      NodeTreeItem* node = nodes_->Item(index);
      node->SetImageIndex(imageIndex);
      node->SetSelectedIndex(imageIndex);
    }
  } catch (...) {
    logging::LogText("TFrmDeviceCustom.ChangeNodeIcon: Exception");
  }
}

void TFrmDeviceCustom::ShowText(const std::string& text) {
  notice::ShowNotice({text, QApplication::applicationDisplayName().toStdString(),
                      notice::NoticeIcon::Information});
}

bool TFrmDeviceCustom::IsValid() {
  if (loading_)
    return false;
  return multi_ ? IsValidMulti() : IsValidSingle();
}

void TFrmDeviceCustom::LoadData() {
  if (multi_)
    LoadMulti();
  else
    LoadSingle();
}

void TFrmDeviceCustom::SetNodes(std::unique_ptr<TListNodes> nodes, Notification onModified) {
  nodes_ = std::move(nodes);
  const NodeTreeItem* first = nodes_ && nodes_->Count() > 0 ? nodes_->Item(0) : nullptr;
  nodeData_ = first ? first->Data() : nullptr;
  // Multi mode needs two or more nodes; a null or empty list leaves NodeData null and the page in
  // single mode.
  multi_ = nodes_ && nodes_->Count() > 1;
  window_.PlacePage(*this);
  {
    // The rollback clears loading_ when the block ends, even if LoadData throws, so change
    // handlers fired while the controls are filled do not count as user edits.
    const QScopedValueRollback loading(loading_, true);
    pageControl_->setTabText(pageControl_->indexOf(tsMain_), multi_ ? tr("Общие") : tr("Основные"));
    LoadData();
  }
  // Assigned only after loading, so the previous binding's notification stays in place until then,
  // and loading_ keeps it from being called.
  onModified_ = std::move(onModified);
}

void TFrmDeviceCustom::Apply() {
  if (!IsValid())
    return;
  if (multi_) {
    SetMultiParams();
    return;
  }
  try {
    SetSingleParams();
  } catch (...) {
    // After a failure NodeData is null, so the base SetSingleParams marks nothing from then on,
    // while the page itself stays usable.
    ForgetNode();
    logging::LogText("TFrmDeviceCustom.SetSingleParams: Exception");
  }
}

bool TFrmDeviceCustom::CanLeave() {
  return multi_ ? CanLeaveMulti() : CanLeaveSingle();
}

void TFrmDeviceCustom::SetSingleParams() {
  if (nodeData_)
    nodeData_->SetModified(true);
}

void TFrmDeviceCustom::DoModified() {
  if (!loading_ && IsValid() && onModified_)
    onModified_();
}

}  // namespace pyratune
