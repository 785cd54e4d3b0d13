/*
 * Builds the driver's settings page: a configuration group with the import button, the clear link
 * and a warning, and a connection group with the address, two port edits and the logging check
 * box. LoadSingle copies Ip, PortServer, PortClient and Logging from the TRubezhOptions node into
 * the controls, and SetSingleParams copies the usable values back before the base marks the node
 * modified. Any change to a control runs ParamChange, which marks the page modified. Import and
 * clearing go through the window's RubezhConfigCommands and end with LoadSingle reloading the
 * controls; eventFilter makes the clear link, a plain label, clickable.
 */
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/notice/Notice.h"
#include "common/text/Decimal.h"
#include "configurator/framework/controls/TNumberEdit.h"
#include "configurator/framework/pages/PageWindow.h"
#include "configurator/resources/ImageLists.h"
#include "configurator/rubezh/TRubezhOptions.h"
#include "configurator/rubezh/pages/RubezhConfigCommands.h"

namespace pyratune {

namespace {

// The most characters the address edit takes.
constexpr int kMaxIpLength = 20;
// The most digits a port edit takes; five is enough for any port up to 65535.
constexpr int kMaxPortLength = 5;
// The side of the warning icon, in pixels.
constexpr int kWarningImageSize = 16;

QLabel* MakeLabel(const QString& caption, const char* name, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text, so a caption is never read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* MakeWrappedLabel(const QString& caption, const char* name, QWidget* parent) {
  QLabel* label = MakeLabel(caption, name, parent);
  label->setWordWrap(true);
  return label;
}

// Works for QLineEdit and TNumberEdit alike; the text is set before any connection exists, so it
// does not mark the page modified.
template <class Edit>
Edit* MakeEdit(const QString& text, int maxLength, const char* name, QWidget* parent) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  edit->setText(text);
  return edit;
}

// The caption of the page's notices, as of every message box of the configurator.
std::string ApplicationTitle() {
  return QApplication::applicationDisplayName().toStdString();
}

// The text of a port field as the node holds it.
QString PortText(LONG port) {
  return QString::number(port);
}

}  // namespace

TFormRubezhDrvOp::TFormRubezhDrvOp(PageWindow& window) : TFrmDeviceCustom(window) {
  setObjectName(QStringLiteral("FormRubezhDrvOp"));
  resize(489, 370);
  QWidget& sheet = GetMainSheet();

  ExportGroupBox_ = new QGroupBox(tr("Конфигурация"), &sheet);
  ExportGroupBox_->setObjectName(QStringLiteral("ExportGroupBox"));
  ExportLabel_ = MakeWrappedLabel(
      tr("Для корректной работы драйвера \"Рубеж\" необходима синхронность конфигураций в "
         "драйвере, SDK и оборудовании. Конфигурирование системы должно осуществляться с помощью "
         "\"Администратора ОПС \"FireSec\", драйвер поддерживает только импорт готовой "
         "конфигурации в формате FSC."),
      "ExportLabel", ExportGroupBox_);
  ExportLabel_->setMinimumWidth(444);
  ExportButton_ = new QPushButton(configurator::PictureIcon(configurator::Picture::Import),
                                  tr("Импорт конфигурации..."), ExportGroupBox_);
  ExportButton_->setObjectName(QStringLiteral("ExportButton"));
  ExportButton_->setMinimumSize(238, 25);
  // A label rather than a button; eventFilter gives it hover colours and click handling.
  ClearLink_ = MakeLabel(tr("Полная очистка текущей конфигурации"), "ClearLink", ExportGroupBox_);
  QFont underlined;
  underlined.setUnderline(true);
  ClearLink_->setFont(underlined);
  ClearLink_->setCursor(Qt::PointingHandCursor);
  // Routes the link's events to this page's eventFilter.
  ClearLink_->installEventFilter(this);
  // Gives the link its normal colour before the pointer ever enters it.
  LinkMouseLeave();
  WarningImage_ = new QLabel(ExportGroupBox_);
  WarningImage_->setObjectName(QStringLiteral("WarningImage"));
  WarningImage_->setFixedSize(kWarningImageSize, kWarningImageSize);
  WarningImage_->setPixmap(configurator::PictureIcon(configurator::Picture::Warning)
                               .pixmap(kWarningImageSize, kWarningImageSize));
  WarningLabel_ = MakeWrappedLabel(
      tr("Внимание! При импорте может быть утеряна текущая конфигурация, включая сценарии, "
         "реакции на события и иконки устройств на планах."),
      "WarningLabel", ExportGroupBox_);
  QFont bold;
  bold.setBold(true);
  WarningLabel_->setFont(bold);

  auto* exportRow = new QHBoxLayout;
  exportRow->addWidget(ExportButton_);
  exportRow->addSpacing(12);
  exportRow->addWidget(ClearLink_);
  exportRow->addStretch();
  auto* warningRow = new QHBoxLayout;
  warningRow->addWidget(WarningImage_, 0, Qt::AlignTop);
  warningRow->addWidget(WarningLabel_, 1);
  auto* exportLayout = new QVBoxLayout(ExportGroupBox_);
  exportLayout->addWidget(ExportLabel_);
  exportLayout->addLayout(exportRow);
  exportLayout->addLayout(warningRow);

  ConnectionGroupBox_ = new QGroupBox(tr("Настройка соединений"), &sheet);
  ConnectionGroupBox_->setObjectName(QStringLiteral("ConnectionGroupBox"));
  IPLabel_ = MakeLabel(tr("IP-адрес компьютера с клиентом интеграции FireSec:"), "IPLabel",
                       ConnectionGroupBox_);
  // These defaults stay on screen only until LoadSingle finds a settings node.
  IPEdit_ =
      MakeEdit<QLineEdit>(QStringLiteral("127.0.0.1"), kMaxIpLength, "IPEdit", ConnectionGroupBox_);
  PortServerLabel_ = MakeLabel(tr("Порт HTTP-сервера:"), "PortServerLabel", ConnectionGroupBox_);
  PortServerEdit_ = MakeEdit<configurator::TNumberEdit>(QStringLiteral("8096"), kMaxPortLength,
                                                        "PortServerEdit", ConnectionGroupBox_);
  PortClientLabel_ = MakeLabel(tr("Порт HTTP-клиента:"), "PortClientLabel", ConnectionGroupBox_);
  PortClientEdit_ = MakeEdit<configurator::TNumberEdit>(QStringLiteral("8097"), kMaxPortLength,
                                                        "PortClientEdit", ConnectionGroupBox_);
  LogCheckBox_ =
      new QCheckBox(tr("Запись логов обмена (при неисправностях!)"), ConnectionGroupBox_);
  LogCheckBox_->setObjectName(QStringLiteral("LogCheckBox"));
  IPEdit_->setFixedWidth(120);
  PortServerEdit_->setFixedWidth(60);
  PortClientEdit_->setFixedWidth(60);

  auto* connectionLayout = new QGridLayout(ConnectionGroupBox_);
  connectionLayout->addWidget(IPLabel_, 0, 0);
  connectionLayout->addWidget(IPEdit_, 0, 1);
  connectionLayout->addWidget(PortServerLabel_, 1, 0);
  connectionLayout->addWidget(PortServerEdit_, 1, 1);
  connectionLayout->addWidget(PortClientLabel_, 2, 0);
  connectionLayout->addWidget(PortClientEdit_, 2, 1);
  // The check box spans three columns, and column 2 stretches, which keeps the fixed-width fields
  // against their labels.
  connectionLayout->addWidget(LogCheckBox_, 3, 0, 1, 3);
  connectionLayout->setColumnStretch(2, 1);

  auto* sheetLayout = new QVBoxLayout(&sheet);
  sheetLayout->setContentsMargins(16, 19, 16, 16);
  sheetLayout->setSpacing(18);
  sheetLayout->addWidget(ExportGroupBox_);
  sheetLayout->addWidget(ConnectionGroupBox_);
  sheetLayout->addStretch();

  // TNumberEdit is connected as a QLineEdit here; making the connections after the defaults are
  // set keeps construction from marking the page modified.
  for (QLineEdit* edit : {IPEdit_, static_cast<QLineEdit*>(PortServerEdit_),
                          static_cast<QLineEdit*>(PortClientEdit_)})
    connect(edit, &QLineEdit::textChanged, this, &TFormRubezhDrvOp::ParamChange);
  connect(LogCheckBox_, &QCheckBox::toggled, this, &TFormRubezhDrvOp::ParamChange);
  connect(ExportButton_, &QPushButton::clicked, this, &TFormRubezhDrvOp::ExportButtonClick);

  // Qt's file dialog has no read-only check box, leaves the current folder alone and can always
  // be resized. A typed name need not exist: the page itself tells the user when it does not.
  OpenDialog_.Title = tr("Открыть файл конфигурации");
  OpenDialog_.Filter = tr("Файлы конфигурации (*.fsc)|*.fsc");
  OpenDialog_.DefaultExt = QStringLiteral("fsc");
}

// Null when the page has no node or the node is not a TRubezhOptions.
TRubezhOptions* TFormRubezhDrvOp::Options() const {
  return dynamic_cast<TRubezhOptions*>(NodeData());
}

void TFormRubezhDrvOp::LoadSingle() {
  // The base runs first, then the controls are filled; each setText that changes a text emits
  // textChanged and so runs ParamChange.
  TFrmDeviceCustom::LoadSingle();
  const TRubezhOptions* options = Options();
  // Without a settings node the controls keep what they showed.
  if (!options)
    return;
  IPEdit_->setText(QString::fromStdString(options->Ip));
  PortServerEdit_->setText(PortText(options->PortServer));
  PortClientEdit_->setText(PortText(options->PortClient));
  LogCheckBox_->setChecked(options->Logging);
}

void TFormRubezhDrvOp::SetSingleParams() {
  if (TRubezhOptions* options = Options()) {
    // An empty address keeps the node's address.
    if (!IPEdit_->text().isEmpty())
      options->Ip = IPEdit_->text().toStdString();
    // A port text that ParseDecimal rejects keeps the node's port; "9000" sets it to 9000.
    if (const auto port = text::ParseDecimal(PortServerEdit_->text().toStdString()))
      options->PortServer = *port;
    if (const auto port = text::ParseDecimal(PortClientEdit_->text().toStdString()))
      options->PortClient = *port;
    options->Logging = LogCheckBox_->isChecked();
  }
  // The base runs only after the options are written.
  TFrmDeviceCustom::SetSingleParams();
}

bool TFormRubezhDrvOp::IsValidSingle() {
  const TRubezhOptions* options = Options();
  if (!options)
    return false;
  // Ports compare as text, so PortServer 8096 matches the edit only when it reads exactly "8096";
  // "08096" counts as a change.
  return IPEdit_->text() != QString::fromStdString(options->Ip) ||
         PortServerEdit_->text() != PortText(options->PortServer) ||
         PortClientEdit_->text() != PortText(options->PortClient) ||
         LogCheckBox_->isChecked() != options->Logging;
}

bool TFormRubezhDrvOp::CanLeaveSingle() {
  if (const TRubezhOptions* options = Options()) {
    // Empty edits show the node's values again; a port edit holding text that is not a number is
    // left as it is.
    if (IPEdit_->text().isEmpty())
      IPEdit_->setText(QString::fromStdString(options->Ip));
    if (PortServerEdit_->text().isEmpty())
      PortServerEdit_->setText(PortText(options->PortServer));
    if (PortClientEdit_->text().isEmpty())
      PortClientEdit_->setText(PortText(options->PortClient));
  }
  // Leaving is never refused, even without a settings node.
  return true;
}

bool TFormRubezhDrvOp::eventFilter(QObject* watched, QEvent* event) {
  // Only the clear link's events are handled here; every other event, and any link event that is
  // not a click, goes on to the base filter.
  if (watched == ClearLink_) {
    switch (event->type()) {
      case QEvent::Enter:
        LinkMouseEnter();
        break;
      case QEvent::Leave:
        LinkMouseLeave();
        break;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts as a click only for the left button and inside the label, so dragging
        // off the link cancels it.
        if (mouse->button() == Qt::LeftButton &&
            ClearLink_->rect().contains(mouse->position().toPoint())) {
          ClearLinkClick();
          // The click is consumed, so the base filter does not see it.
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return TFrmDeviceCustom::eventFilter(watched, event);
}

void TFormRubezhDrvOp::ParamChange() {
  DoModified();
}

RubezhConfigCommands* TFormRubezhDrvOp::Commands() {
  // The window offers the commands only if its type also implements RubezhConfigCommands.
  if (auto* commands = dynamic_cast<RubezhConfigCommands*>(&Window()))
    return commands;
  notice::ShowNotice({tr("Импорт и очистка конфигурации в этом окне недоступны.").toStdString(),
                      ApplicationTitle(), notice::NoticeIcon::Information});
  return nullptr;
}

void TFormRubezhDrvOp::ExportButtonClick() {
  RubezhConfigCommands* commands = Commands();
  // Nothing happens when the window lacks the commands or when Execute returns false.
  if (!commands || !OpenDialog_.Execute(this))
    return;
  const QFileInfo chosen(OpenDialog_.FileName);
  // A name that does not exist, or that names a folder, gets a warning and no import.
  if (!chosen.isFile()) {
    notice::ShowNotice({tr("Не найден заданный файл").toStdString(), ApplicationTitle(),
                        notice::NoticeIcon::Warning});
    return;
  }
  // encodeName gives the path in the local 8-bit file-name encoding, and that std::string becomes
  // the path passed to ImportConfig.
  commands->ImportConfig(QFile::encodeName(chosen.filePath()).toStdString());
  // After the import the controls are reloaded from the settings node.
  LoadSingle();
}

void TFormRubezhDrvOp::ClearLinkClick() {
  RubezhConfigCommands* commands = Commands();
  if (!commands)
    return;
  const notice::Answer answer = notice::Ask(
      {tr("Вы уверены, что хотите полностью очистить текущую конфигурацию?").toStdString(),
       tr("Внимание!").toStdString(), notice::NoticeIcon::Question, notice::Buttons::YesNo});
  // Any answer but Yes leaves the configuration untouched.
  if (answer != notice::Answer::Yes)
    return;
  commands->ClearConfig();
  // After clearing the controls are reloaded from the node, as after an import.
  LoadSingle();
}

// The link takes the colour of links, and the selection's colour while the pointer is on it.
void TFormRubezhDrvOp::LinkMouseEnter() {
  QPalette palette = ClearLink_->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
  ClearLink_->setPalette(palette);
}

void TFormRubezhDrvOp::LinkMouseLeave() {
  QPalette palette = ClearLink_->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
  ClearLink_->setPalette(palette);
}

}  // namespace pyratune
