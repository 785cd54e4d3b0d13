/*
 * Builds the device page's widgets in the constructor and refills them from the node in
 * LoadSingle: group members first, then name, address and the sorted visible parameters. Name
 * edits go through edNameChange, which warns on an empty name, sets NameChanged_ and marks the
 * page modified. IsValidSingle and IsValidMulti read that flag, and SetSingleParams writes the
 * name to the node and to its host node. CanLeaveSingle refuses to leave the page with an empty
 * name that the node cannot refill.
 */
#include "configurator/rubezh/pages/TFormRubezhDevice.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/host/HostNodes.h"
#include "common/log/LogFile.h"
#include "common/notice/Notice.h"
#include "configurator/framework/controls/BalloonHint.h"
#include "configurator/framework/controls/FormFont.h"
#include "configurator/rubezh/TRubezhItem.h"
#include "configurator/rubezh/pages/GroupChildListDelegate.h"
#include "configurator/rubezh/pages/ParamNameOrder.h"

namespace pyratune {

namespace {

// The host member list that holds a group's members.
constexpr LONG kGroupMemberList = 1;
// The value of "Индикатор состояния" of an indicator that shows zones.
constexpr std::string_view kIndicatorShowsZones = "Зоны";

// The longest name the edit accepts, in characters.
constexpr int kMaxNameLength = 255;
constexpr int kSheetMargin = 6;
// The tab control does not shrink below this height, in pixels, when the page is short.
constexpr int kParamsPageHeight = 180;

// One row of the parameter list.
struct TParam {
  std::string Name;
  std::string Value;
};

// A sheet of the parameter page control holding one control with the sheet's margins.
QWidget* MakeSheet(QWidget* control, const char* name) {
  // The sheet is created without a parent; addTab in the constructor reparents it to the tab
  // control, which then owns it.
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
  layout->addWidget(control);
  return sheet;
}

}  // namespace

TFormRubezhDevice::TFormRubezhDevice(PageWindow& window) : TFrmDeviceCustom(window) {
  setObjectName(QStringLiteral("FormRubezhDevice"));
  QWidget& sheet = GetMainSheet();

  CaptionNameLabel_ = new QLabel(tr("Название:"), &sheet);
  CaptionNameLabel_->setObjectName(QStringLiteral("CaptionNameLabel"));
  edName_ = new QLineEdit(&sheet);
  edName_->setObjectName(QStringLiteral("edName"));
  edName_->setFixedWidth(280);
  edName_->setMaxLength(kMaxNameLength);
  AddrLabelName_ = new QLabel(tr("Адрес:"), &sheet);
  AddrLabelName_->setObjectName(QStringLiteral("AddrLabelName"));
  AddrLabel_ = new QLabel(&sheet);
  AddrLabel_->setObjectName(QStringLiteral("AddrLabel"));
  QFont addressFont;
  addressFont.setBold(true);
  addressFont.setPointSize(8);
  AddrLabel_->setFont(addressFont);
  QPalette addressPalette = AddrLabel_->palette();
  addressPalette.setColor(QPalette::WindowText, QColor(Qt::darkBlue));
  AddrLabel_->setPalette(addressPalette);

  // The table has no parent here; the sheet's layout in MakeSheet reparents it.
  ParamList_ = new QTableWidget(0, 2);
  ParamList_->setObjectName(QStringLiteral("ParamList"));
  ParamList_->setHorizontalHeaderLabels({tr("Параметр"), tr("Значение")});
  ParamList_->setColumnWidth(0, 218);
  ParamList_->setColumnWidth(1, 217);
  ParamList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The values take the room the sheet has beyond the two columns.
  ParamList_->horizontalHeader()->setStretchLastSection(true);
  // One line per parameter; a longer value is elided and shown whole as the cell's tool tip.
  ParamList_->setWordWrap(false);
  ParamList_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ParamList_->verticalHeader()->hide();
  ParamList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ParamList_->setShowGrid(true);
  GroupChildList_ = new QListWidget;
  GroupChildList_->setObjectName(QStringLiteral("GroupChildList"));
  GroupChildList_->setFont(configurator::FormFont());
  // All items share one size, which the delegate's fixed height makes true, so the list need not
  // measure each item.
  GroupChildList_->setUniformItemSizes(true);
  // The delegate is parented to the list, so it is deleted with the list.
  GroupChildList_->setItemDelegate(new GroupChildListDelegate(GroupChildList_));
  ParamsTab_ = MakeSheet(ParamList_, "ParamsTab");
  ChildTab_ = MakeSheet(GroupChildList_, "ChildTab");
  ParamsPageControl_ = new QTabWidget(&sheet);
  ParamsPageControl_->setObjectName(QStringLiteral("ParamsPageControl"));
  ParamsPageControl_->addTab(ParamsTab_, tr("Параметры"));
  ParamsPageControl_->addTab(ChildTab_, tr("Состав группы"));
  ParamsPageControl_->setMinimumHeight(kParamsPageHeight);

  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(AddrLabelName_);
  addressRow->addWidget(AddrLabel_);
  addressRow->addStretch();
  auto* sheetLayout = new QVBoxLayout(&sheet);
  sheetLayout->setContentsMargins(16, 15, 16, 0);
  sheetLayout->setSpacing(4);
  sheetLayout->addWidget(CaptionNameLabel_);
  sheetLayout->addWidget(edName_);
  sheetLayout->addSpacing(8);
  sheetLayout->addLayout(addressRow);
  sheetLayout->addSpacing(8);
  // The parameters take the room the page has beyond the name and the address.
  sheetLayout->addWidget(ParamsPageControl_, 1);

  // textChanged also fires when LoadSingle's setText changes the text, so loading a node runs
  // edNameChange, sets NameChanged_ and marks the page modified.
  connect(edName_, &QLineEdit::textChanged, this, &TFormRubezhDevice::edNameChange);
}

void TFormRubezhDevice::LoadSingle() {
  try {
    // A node that is missing or not a TRubezhItem leaves the controls as they were; the base
    // LoadSingle below still runs.
    if (const auto* item = dynamic_cast<const TRubezhItem*>(NodeData())) {
      FillGroupChildList(*item);
      // The old rows are cleared before the name is set, so the previous node's parameters are
      // gone before edNameChange runs for the new name.
      ParamList_->setRowCount(0);
      edName_->setText(QString::fromStdString(item->Name));
      AddrLabel_->setText(QString::number(item->Address));
      FillParamList(*item);
    }
  } catch (...) {
    // After any exception the page forgets its node; the base LoadSingle below runs anyway.
    ForgetNode();
    logging::LogText("TFormRubezhDevice.LoadSingle: Exception");
  }
  TFrmDeviceCustom::LoadSingle();
}

void TFormRubezhDevice::FillGroupChildList(const TRubezhItem& item) {
  GroupChildList_->clear();
  if (item.SubDevice) {
    // Each member of the host node's group list is shown by its host name, in the host's order.
    for (const auto& member : host::NodeMembers(*item.SubDevice.Get(), kGroupMemberList))
      GroupChildList_->addItem(QString::fromStdString(host::NodeName(*member.Get())));
  }
  // The indicator's zones are listed only when there are no group members and its indicator mode
  // equals kIndicatorShowsZones; for entries "3" and "5" the list shows "Зона с адресом 3" and
  // "Зона с адресом 5".
  if (GroupChildList_->count() == 0 &&
      rubezh::GetParamValue(*item.Params, rubezh::kParamIndicatorMode) == kIndicatorShowsZones) {
    for (const std::string& entry : item.Indicators)
      GroupChildList_->addItem(tr("Зона с адресом ") + QString::fromStdString(entry));
  }
  const bool hasMembers = GroupChildList_->count() > 0;
  // The members tab is hidden when the list is empty, and the parameters tab is made current so a
  // hidden tab does not stay selected.
  ParamsPageControl_->setTabVisible(ParamsPageControl_->indexOf(ChildTab_), hasMembers);
  if (!hasMembers)
    ParamsPageControl_->setCurrentIndex(0);
}

void TFormRubezhDevice::FillParamList(const TRubezhItem& item) {
  std::vector<TParam> params;
  for (const rubezh::ParamView& param : item.Params->Params()) {
    // A parameter without a name, a value or a visibility is not shown, nor a hidden one.
    if (param.Name.empty() || param.Value.empty() || !param.Visible)
      continue;
    params.push_back({std::string(param.Name), std::string(param.Value)});
  }
  // stable_sort keeps the document's order for names with equal keys: "Mode" and "mode" both key
  // as "mode" and stay in the order they were read.
  std::stable_sort(params.begin(), params.end(), [](const TParam& a, const TParam& b) {
    return ParamNameBefore(a.Name, b.Name);
  });
  // All rows are created at once, then each cell is filled; the table owns the items passed to
  // setItem.
  ParamList_->setRowCount(static_cast<int>(params.size()));
  for (int row = 0; row < static_cast<int>(params.size()); ++row) {
    ParamList_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(params[row].Name)));
    auto* value = new QTableWidgetItem(QString::fromStdString(params[row].Value));
    value->setToolTip(value->text());
    ParamList_->setItem(row, 1, value);
  }
}

void TFormRubezhDevice::edNameChange() {
  // The empty-name balloon is shown or closed only when the page edits one node; with several
  // nodes it is left alone.
  if (!Multi()) {
    if (edName_->text().isEmpty()) {
      configurator::ShowBalloon(edName_, configurator::kBalloonWarning, tr("Внимание"),
                                tr("Наименование не может быть пустым."));
    } else {
      configurator::CloseBalloon();
    }
  }
  // The flag is set on every change, including one that restores the original name, so
  // IsValidSingle still reports a change after the user types and reverts.
  NameChanged_ = true;
  ChangeNodeText(edName_->text().toStdString());
  DoModified();
}

void TFormRubezhDevice::SetSingleParams() {
  TFrmDeviceCustom::SetSingleParams();
  TCustomNodeData* node = NodeData();
  // Without a node there is nothing to name.
  if (!node)
    return;
  const std::string name = edName_->text().toStdString();
  node->SetName(name);
  // The host node, when the item has one, gets the same name, so the two stay in step.
  if (node->SubDevice)
    host::SetNodeName(*node->SubDevice.Get(), name);
}

bool TFormRubezhDevice::IsValidSingle() {
  const TCustomNodeData* node = NodeData();
  if (!node)
    return false;
  // With the node named "Дымовой 1", the edit unchanged and NameChanged_ false, the result is
  // false; any differing text, or the flag set by an earlier edit, makes it true.
  return edName_->text().toStdString() != node->Name || NameChanged_;
}

bool TFormRubezhDevice::CanLeaveSingle() {
  // An emptied edit takes the node's name back, and that setText runs edNameChange again.
  if (edName_->text().isEmpty() && NodeData())
    edName_->setText(QString::fromStdString(NodeData()->Name));
  if (!edName_->text().isEmpty())
    return true;
  // This is reached only when the node's name is empty too or there is no node; the notice is
  // shown and the page stays.
  notice::ShowNotice({tr("Не заполнено название").toStdString(), tr("Внимание!").toStdString(),
                      notice::NoticeIcon::Warning});
  return false;
}

}  // namespace pyratune
