// The configuration window's parts as it is built: its actions, menus, tool bar, tree and page
// area, with their names, texts, images and shortcuts. What they do is in TFmDeviceConfig.cpp.
#include <QActionGroup>
#include <QFrame>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "configurator/framework/MenuItemAction.h"
#include "configurator/framework/NodeTreeItem.h"
#include "configurator/framework/pages/TFrmDeviceDefault.h"
#include "configurator/framework/window/ButtonAction.h"
#include "configurator/framework/window/GuardedSelectionModel.h"
#include "configurator/framework/window/NodeItemDelegate.h"
#include "configurator/framework/window/NodeTreeView.h"
#include "configurator/framework/window/TFmDeviceConfig.h"
#include "configurator/resources/ImageLists.h"

namespace pyratune {

namespace {

using configurator::ImageList;
using configurator::ListIcon;

// Initial width in pixels of the tree panel; the splitter gives the page area the rest of the
// window's width.
constexpr int kTreePanelWidth = 225;
// Floor for the tree's width; since the splitter's children can't collapse, dragging the handle
// stops here.
constexpr int kTreePanelMinimumWidth = 50;
// Width of the splitter handle in pixels.
constexpr int kSplitterWidth = 6;

// A hint as "short|long": the short part is the tool tip, the long part goes to the status bar.
void SetHint(QAction& action, const QString& hint) {
  // Only the first bar splits the hint, and any later bars stay in the long part: "Save|Commit"
  // gives index 4, tool tip "Save" and status tip "Commit". With no bar, both tips get the whole
  // hint.
  const qsizetype bar = hint.indexOf(u'|');
  action.setToolTip(bar < 0 ? hint : hint.left(bar));
  action.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace

// Creates the window's shared actions from one table; it must run before CreateMenus and
// CreateToolBar, which dereference the action pointers it fills in.
void TFmDeviceConfig::CreateActions() {
  // Action is a reference to one of the window's pointer members, so the loop below stores each
  // new action straight into that member.
  struct ActionEntry {
    QAction*& Action;
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Image;
    QKeySequence Shortcut;
    bool Enabled;
  };
  // Captions and hints are only marked by QT_TR_NOOP and are translated by tr() when the action is
  // built. Back, forward and exit start enabled; add, add several, delete, properties, save and
  // load start disabled.
  const ActionEntry entries[] = {
      {acBack_, "acBack", QT_TR_NOOP("Назад"),
       QT_TR_NOOP("Назад|Переход на предыдущий узел дерева"), configurator::kActionImageBack,
       QKeySequence(Qt::CTRL | Qt::Key_B), true},
      {acForward_, "acForward", QT_TR_NOOP("Вперед"),
       QT_TR_NOOP("Вперёд|Переход на следующий узел дерева"), configurator::kActionImageForward,
       QKeySequence(Qt::CTRL | Qt::Key_F), true},
      {actAdd_, "actAdd", QT_TR_NOOP("Добавить"),
       QT_TR_NOOP("Добавить...|Добавление устройства в дерево устройств"),
       configurator::kActionImageAdd, QKeySequence(Qt::CTRL | Qt::Key_Insert), false},
      {actAddMultiple_, "actAddMultiple", QT_TR_NOOP("Добавить..."),
       QT_TR_NOOP("Добавить несколько...|Добавление нескольких устройств в дерево устройств"),
       configurator::kActionImageAddSeveral, QKeySequence(), false},
      {actDelete_, "actDelete", QT_TR_NOOP("Удалить"),
       QT_TR_NOOP("Удалить...|Удаление устройства из дерева устройств"),
       configurator::kActionImageDelete, QKeySequence(Qt::CTRL | Qt::Key_Delete), false},
      {actProperties_, "actProperties", QT_TR_NOOP("Свойства"),
       QT_TR_NOOP("Свойства|Вывод свойств"), configurator::kActionImageProperties,
       QKeySequence(Qt::SHIFT | Qt::Key_F10), false},
      {actClose_, "actClose", QT_TR_NOOP("В&ыход"), QT_TR_NOOP("Выход|Закрытие конфигуратора"),
       configurator::kActionImageClose, QKeySequence(Qt::CTRL | Qt::Key_Q), true},
      {actSave_, "actSave", QT_TR_NOOP("С&охранить"),
       QT_TR_NOOP("Сохранить|Сохранение внесённых изменений"), configurator::kActionImageSave,
       QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {actLoadFromFile_, "actLoadFromFile", QT_TR_NOOP("Из файла..."),
       QT_TR_NOOP("Загрузить конфигурацию...|Загрузка конфигурации из файла..."),
       configurator::kActionImageLoadFromFile, QKeySequence(Qt::CTRL | Qt::Key_O), false},
  };
  // Each action is owned by the window and added to it with addAction, so its shortcut works while
  // the window is active even where no menu or button shows it.
  for (const ActionEntry& entry : entries) {
    entry.Action = new QAction(ListIcon(ImageList::Actions, entry.Image), tr(entry.Caption), this);
    entry.Action->setObjectName(QString::fromLatin1(entry.Name));
    SetHint(*entry.Action, tr(entry.Hint));
    entry.Action->setShortcut(entry.Shortcut);
    entry.Action->setEnabled(entry.Enabled);
    addAction(entry.Action);
  }
  connect(acBack_, &QAction::triggered, this, &TFmDeviceConfig::acBackExecute);
  connect(acForward_, &QAction::triggered, this, &TFmDeviceConfig::acForwardExecute);
  // The lambdas call the add handlers with no argument instead of passing on triggered's checked
  // flag.
  connect(actAdd_, &QAction::triggered, this, [this] { actAddExecute(); });
  connect(actAddMultiple_, &QAction::triggered, this, [this] { actAddMultipleExecute(); });
  connect(actDelete_, &QAction::triggered, this, &TFmDeviceConfig::actDeleteExecute);
  connect(actProperties_, &QAction::triggered, this, &TFmDeviceConfig::actPropertiesExecute);
  // The exit action closes the window through QWidget::close, so the window's close event is
  // raised as for any other close.
  connect(actClose_, &QAction::triggered, this, &QWidget::close);
  connect(actSave_, &QAction::triggered, this, &TFmDeviceConfig::actSaveExecute);
}

// Builds the popup menus from the actions made by CreateActions; CreateToolBar later attaches the
// history and view-style menus to its buttons.
void TFmDeviceConfig::CreateMenus() {
  pmDrvs_ = new QMenu(this);
  pmDrvs_->setObjectName(QStringLiteral("pmDrvs"));
  // Each pair links a window action to the object name of its item in the tree's popup menu.
  const std::pair<QAction*, const char*> drvsItems[] = {{actAdd_, "miAddNode"},
                                                        {actAddMultiple_, "miAddMultiple"},
                                                        {actDelete_, "miDeleteNode"},
                                                        {actProperties_, "miProperties"},
                                                        {actLoadFromFile_, "miLoadFromFile"}};
  for (const auto& [action, name] : drvsItems) {
    // The item is a MenuItemAction built from the window action and parented to the menu, which
    // lets findChild below reach it by its name.
    auto* item = new MenuItemAction(*action, pmDrvs_);
    item->setObjectName(QString::fromLatin1(name));
    pmDrvs_->addAction(item);
  }
  // The multi-add item is built with the others but hidden; the lookup relies on the name set in
  // the loop above.
  pmDrvs_->findChild<QAction*>(QStringLiteral("miAddMultiple"))->setVisible(false);

  pmAdd_ = new QMenu(this);
  pmAdd_->setObjectName(QStringLiteral("pmAdd"));
  pmHBack_ = new QMenu(this);
  pmHBack_->setObjectName(QStringLiteral("pmHBack"));
  // The history menus start empty and are refilled each time they are about to open, so they show
  // the history of that moment.
  connect(pmHBack_, &QMenu::aboutToShow, this, &TFmDeviceConfig::FillBackMenu);
  pmHForward_ = new QMenu(this);
  pmHForward_->setObjectName(QStringLiteral("pmHForward"));
  connect(pmHForward_, &QMenu::aboutToShow, this, &TFmDeviceConfig::FillForwardMenu);

  pmViewStyle_ = new QMenu(this);
  pmViewStyle_->setObjectName(QStringLiteral("pmViewStyle"));
  // pmViewPopup runs just before the view menu opens.
  connect(pmViewStyle_, &QMenu::aboutToShow, this, &TFmDeviceConfig::pmViewPopup);
  // Adds a plain item with an object name; addCheckItem builds on it for items with a check mark.
  auto addItem = [](QMenu& menu, const char* name, const QString& caption) {
    QAction* item = menu.addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  auto addCheckItem = [&addItem](QMenu& menu, const char* name, const QString& caption,
                                 bool checked) {
    QAction* item = addItem(menu, name, caption);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
  };
  // These three check items start checked and automatic sorting below starts unchecked, the same
  // as the first-start values of ViewSettings.
  miCaptions_ = addCheckItem(*pmViewStyle_, "miCaptions", tr("Подписи к кнопкам"), true);
  connect(miCaptions_, &QAction::triggered, this, &TFmDeviceConfig::miCaptionsClick);
  miStatusBar_ = addCheckItem(*pmViewStyle_, "miStatusBar", tr("Строка состояния"), true);
  connect(miStatusBar_, &QAction::triggered, this, &TFmDeviceConfig::miStatusBarClick);
  miLogoInform_ = addCheckItem(*pmViewStyle_, "miLogoInform", tr("&Панель описания"), true);
  connect(miLogoInform_, &QAction::triggered, this, &TFmDeviceConfig::miLogoInformClick);
  pmViewStyle_->addSeparator();

  miMenuSortBy_ = pmViewStyle_->addMenu(tr("Упорядочить значки"));
  miMenuSortBy_->setObjectName(QStringLiteral("miMenuSortBy"));
  // The submenu and the action that opens it carry the same object name, so a lookup by that name
  // finds either.
  miMenuSortBy_->menuAction()->setObjectName(QStringLiteral("miMenuSortBy"));
  // The sort commands act on the current list page; when CurrentListPage returns null they do
  // nothing.
  connect(addItem(*miMenuSortBy_, "miMenuSortByName", tr("По имени")), &QAction::triggered, this,
          [this] {
            if (TFrmDeviceDefault* page = CurrentListPage())
              page->miNameClick();
          });
  connect(addItem(*miMenuSortBy_, "miMenuSortByData", tr("По описанию")), &QAction::triggered, this,
          [this] {
            if (TFrmDeviceDefault* page = CurrentListPage())
              page->miDataClick();
          });
  miMenuSortBy_->addSeparator();
  miMenuSortByAuto_ = addCheckItem(*miMenuSortBy_, "miMenuSortByAuto", tr("Автоматически"), false);
  // triggered carries the item's new checked state, which the page takes as its automatic
  // arrangement.
  connect(miMenuSortByAuto_, &QAction::triggered, this, [this](bool checked) {
    if (TFrmDeviceDefault* page = CurrentListPage())
      page->SetAutoArrange(checked);
  });
  miMenuArrangeIcons_ = addItem(*pmViewStyle_, "miMenuArrangeIcons", tr("Выстроить значки"));
  connect(miMenuArrangeIcons_, &QAction::triggered, this, [this] {
    if (TFrmDeviceDefault* page = CurrentListPage())
      page->miArrangeIconsClick();
  });
  pmViewStyle_->addSeparator();

  struct StyleItem {
    const char* Name;
    const char* Caption;
    const char* Hint;
  };
  // An item's position is the view style number it sets, 0 to 3 as IsViewStyle accepts, so this
  // order must match it.
  const StyleItem styleItems[] = {
      {"miIcon", QT_TR_NOOP("Крупные значки"),
       QT_TR_NOOP("Отображение объектов с использованием крупных значков")},
      {"miSmallIcon", QT_TR_NOOP("Мелкие значки"),
       QT_TR_NOOP("Отображение объектов с использованием мелких значков")},
      {"miList", QT_TR_NOOP("Список"), QT_TR_NOOP("Отображение объектов в виде списка")},
      {"miTable", QT_TR_NOOP("Таблица"), QT_TR_NOOP("Отображение объектов в виде таблицы")},
  };
  // The group is exclusive by default, so checking one style unchecks the others; only the first,
  // large icons, starts checked, as the default style 0 in ViewSettings.
  auto* styles = new QActionGroup(pmViewStyle_);
  for (int style = 0; style < 4; ++style) {
    QAction* item = addCheckItem(*pmViewStyle_, styleItems[style].Name,
                                 tr(styleItems[style].Caption), style == 0);
    item->setStatusTip(tr(styleItems[style].Hint));
    styles->addAction(item);
    // style is captured by value, so the third item, for example, calls SetViewStyle(2).
    connect(item, &QAction::triggered, this, [this, style] { SetViewStyle(style); });
    miViewStyles_[style] = item;
  }
}

// Builds the fixed tool bar from the window's actions and menus; it needs CreateActions and
// CreateMenus to have run.
void TFmDeviceConfig::CreateToolBar() {
  toolBar_ = addToolBar(QStringLiteral("ToolBar"));
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(32, 32));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  // Buttons go in as widgets; each takes the bar's current button style and follows
  // toolButtonStyleChanged, so a later change of the bar's style reaches it too.
  auto addButton = [this](const char* name, QAction* action) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(39, 38);
    button->setDefaultAction(action);
    button->setToolButtonStyle(toolBar_->toolButtonStyle());
    button->setAutoRaise(true);
    connect(toolBar_, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    toolBar_->addWidget(button);
    return button;
  };
  // A button with a face of its own for `action`.
  auto face = [this](QAction& action, int image, const QString& caption, const QString& hint) {
    // The proxy is owned by the window, and its hint is split by SetHint like any other action's.
    auto* proxy = new ButtonAction(action, ListIcon(ImageList::Actions, image), caption, this);
    SetHint(*proxy, hint);
    return proxy;
  };

  tbAdd_ = addButton("tbAdd", actAdd_);
  addButton("tbDelete", actDelete_);
  toolBar_->addSeparator();
  QToolButton* tbBack =
      addButton("tbBack", face(*acBack_, configurator::kActionImageBackButton, acBack_->text(),
                               tr("Назад...|Переход к предыдущему узлу в истории редактирования")));
  // With MenuButtonPopup a click runs the button's action, while the arrow opens the history menu
  // filled by FillBackMenu.
  tbBack->setMenu(pmHBack_);
  tbBack->setPopupMode(QToolButton::MenuButtonPopup);
  QToolButton* tbForward = addButton(
      "tbForward", face(*acForward_, configurator::kActionImageForwardButton, acForward_->text(),
                        tr("Вперёд...|Переход к следующему узлу в истории редактирования")));
  tbForward->setMenu(pmHForward_);
  tbForward->setPopupMode(QToolButton::MenuButtonPopup);
  toolBar_->addSeparator();
  addButton("tbSave", face(*actSave_, configurator::kActionImageSave, actSave_->text(),
                           tr("Сохранить...|Сохранить внесённые изменения")));
  toolBar_->addSeparator();

  // Makes an action owned by the window that only the tool bar shows; these are not in the shared
  // action table.
  auto command = [this](const QString& caption, int image, const QString& hint) {
    auto* action = new QAction(ListIcon(ImageList::Actions, image), caption, this);
    SetHint(*action, hint);
    return action;
  };
  QAction* expand = command(tr("Развернуть"), configurator::kActionImageExpand,
                            tr("Развернуть|Развернуть выбранный узел дерева устройств"));
  // Expand and collapse share ExpandSelected, with true to expand and false to collapse.
  connect(expand, &QAction::triggered, this, [this] { ExpandSelected(true); });
  addButton("tbExpand", expand);
  QAction* collapse = command(tr("Свернуть"), configurator::kActionImageCollapse,
                              tr("Свернуть|Свернуть выбранный узел дерева устройств"));
  connect(collapse, &QAction::triggered, this, [this] { ExpandSelected(false); });
  addButton("tbCollapse", collapse);
  toolBar_->addSeparator();
  QAction* viewStyle =
      command(tr("Вид"), configurator::kActionImageViewStyle, tr("Вид|Вид отображения объектов"));
  connect(viewStyle, &QAction::triggered, this, &TFmDeviceConfig::tbViewStyleClick);
  tbViewStyle_ = addButton("tbViewStyle", viewStyle);
  // A click runs tbViewStyleClick; the arrow opens the view menu built in CreateMenus.
  tbViewStyle_->setMenu(pmViewStyle_);
  tbViewStyle_->setPopupMode(QToolButton::MenuButtonPopup);
  toolBar_->addSeparator();
  addButton("tbExit",
            face(*actClose_, configurator::kActionImageClose, actClose_->text(),
                 tr("Выход...|Выход из конфигуратора с запросом на сохранение изменений")));
}

// Builds the central area: a horizontal splitter with the node tree on the left and the frame that
// holds property pages on the right, inside a client widget.
void TFmDeviceConfig::CreateTree() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setHandleWidth(kSplitterWidth);
  // Neither side can be dragged to zero width; the tree stops at kTreePanelMinimumWidth.
  splitter_->setChildrenCollapsible(false);

  tree_ = new NodeTreeView(splitter_);
  tree_->setObjectName(QStringLiteral("TreeView"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setMinimumWidth(kTreePanelMinimumWidth);
  tree_->setMouseTracking(true);
  // Nodes are not edited in place, and at most one is selected at a time.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setIconSize(QSize(16, 16));
  // The delegate hands MultiNodeLook each item's index together with a style option it may change.
  tree_->setItemDelegate(
      new NodeItemDelegate([this](const QModelIndex& index,
                                  QStyleOptionViewItem& option) { MultiNodeLook(index, option); },
                           tree_));
  // The model gets a check that maps a target index to its node with NodeAt and returns
  // TreeViewChanging's answer for that node.
  auto* selection = new GuardedSelectionModel(
      tree_->model(),
      [this](const QModelIndex& target) { return TreeViewChanging(tree_->NodeAt(target)); }, tree_);
  // Installed in place of the view's own selection model, so the tree uses this one from here on.
  tree_->setSelectionModel(selection);
  // The selection stays visible while another control has the focus.
  QPalette palette = tree_->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  tree_->setPalette(palette);
  // The window's event filter sees the tree's events before the tree does.
  tree_->installEventFilter(this);
  // The tree widget reports current-item changes of the selection model it was made with only.
  connect(selection, &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { TreeViewChange(tree_->NodeAt(current)); });
  // Presses on a node go to TreeViewMouseDown.
  connect(tree_, &NodeTreeView::NodePressed, this, &TFmDeviceConfig::TreeViewMouseDown);

  paFramePlace_ = new QFrame(splitter_);
  paFramePlace_->setObjectName(QStringLiteral("paFramePlace"));
  paFramePlace_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* pageLayout = new QVBoxLayout(paFramePlace_);
  // A one-pixel margin keeps a page clear of the frame's sunken border.
  pageLayout->setContentsMargins(1, 1, 1, 1);

  splitter_->addWidget(tree_);
  splitter_->addWidget(paFramePlace_);
  // On resize only the page area grows or shrinks; the tree keeps its width.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // The tree gets 225 pixels and the page area the rest of the window's current width: at 800
  // pixels wide that is 225 and 575.
  splitter_->setSizes({kTreePanelWidth, width() - kTreePanelWidth});
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("paClient"));
  // The client layout has no margins or spacing, so the splitter fills the whole central widget.
  clientLayout_ = new QVBoxLayout(client);
  clientLayout_->setContentsMargins(0, 0, 0, 0);
  clientLayout_->setSpacing(0);
  clientLayout_->addWidget(splitter_);
  setCentralWidget(client);
}

}  // namespace pyratune
