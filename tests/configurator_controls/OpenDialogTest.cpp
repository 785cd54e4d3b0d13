/*
 * Exercises TLiteOpenDialog, which shows a QFileDialog, against a temporary folder that holds four
 * empty files. Each test sets the dialog's Filter, FilterIndex, Options or FileName. It then
 * drives the shown dialog through ExecuteWith, whose callback runs while Execute is still blocked
 * in its modal loop, and afterwards checks what Execute returned and wrote back. ListedFiles and
 * MenuOpensOn find the dialog's child widgets by their object names, so they rely on the
 * widget-based QFileDialog. The checks cover the result fields, the pipe-separated filter string,
 * multiple selection, cancelling, the withheld context menu, repainting of the owner and a second
 * concurrent dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DescriptionName.h"
#include "configurator/framework/controls/TLiteOpenDialog.h"
#include "testing/WhileModal.h"

namespace configurator {
namespace {

// Upper bound for every wait here. The waits return as soon as their condition holds, so this only
// costs time when a check fails.
constexpr int kWaitMs = 5000;

// A folder with two configuration files, a text file and a file without an extension.
class OpenDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Opening for writing creates each file empty, and the QFile closes it when it goes out of
    // scope. The set gives two names matching *.fsc, one with another extension and one with no
    // extension, which the listing cases tell apart.
    for (const char* name : {"a.fsc", "c.fsc", "b.txt", "README"}) {
      QFile file(Path(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    dialog.InitialDir = folder.path();
    // Filter entries come in pairs separated by "|": the text shown, then the pattern. Tests that
    // need other filters replace this one.
    dialog.Filter = QStringLiteral("Файлы конфигурации (*.fsc)|*.fsc");
  }

  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // Runs Execute and, once its dialog is on screen, `whileOpen` with it; the dialog is cancelled
  // afterwards unless `whileOpen` closed it.
  bool ExecuteWith(QWidget* owner, const std::function<void(QFileDialog&)>& whileOpen) {
    bool chosen = false;
    // The flag is set inside the lambda because Execute only returns once the dialog has closed,
    // by which time whileOpen has finished.
    pyravex::testkit::WhileModal<QFileDialog>([&] { chosen = dialog.Execute(owner); }, whileOpen);
    return chosen;
  }

  QTemporaryDir folder;
  TLiteOpenDialog dialog;
};

// The names the dialog's file list offers, once `expected` are all among them.
QStringList ListedFiles(QFileDialog& shown, const QStringList& expected) {
  // QFileDialog's widget form has a list view with this object name. Without it no names are
  // returned, and the caller's comparison fails.
  auto* view = shown.findChild<QListView*>(QStringLiteral("listView"));
  if (!view)
    return {};
  auto listed = [view] {
    QStringList names;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex index = model->index(row, 0, view->rootIndex());
      // Hidden rows and disabled items are left out, so a file that is listed but greyed out by
      // the filter does not count as offered.
      if (!view->isRowHidden(row) && (model->flags(index) & Qt::ItemIsEnabled))
        names << index.data().toString();
    }
    // Sorting by code point puts upper case first, for example README before a.fsc, which is the
    // order the expected lists are written in.
    names.sort();
    return names;
  };
  // Whether or not all arrive in time, the caller compares what is there.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        const QStringList names = listed();
        return std::all_of(expected.begin(), expected.end(),
                           [&](const QString& name) { return names.contains(name); });
      },
      kWaitMs));
  // Handles events the last poll may have left queued, so the final read reflects the model as it
  // now stands, extra names included, and an unexpected file fails the caller's comparison.
  QCoreApplication::processEvents();
  return listed();
}

TEST_F(OpenDialog, ReturnsTheChosenFileAndFilter) {
  dialog.Filter = QStringLiteral("Файлы конфигурации (*.fsc)|*.fsc|Все файлы (*.*)|*.*");
  // FilterIndex counts from 1, so 2 picks the second filter. The expectation below requires that
  // filter's *.* pattern to be shown as *, the pattern that also matches README, which has no
  // extension.
  dialog.FilterIndex = 2;
  dialog.DefaultExt = QStringLiteral("fsc");
  const bool chosen = ExecuteWith(nullptr, [&](QFileDialog& shown) {
    EXPECT_EQ(shown.selectedNameFilter(), QStringLiteral("Все файлы (*)"));
    // Switching back to the first filter before accepting is what makes FilterIndex come back as 1
    // below.
    shown.selectNameFilter(QStringLiteral("Файлы конфигурации (*.fsc)"));
    shown.selectFile(Path("a.fsc"));
    static_cast<QDialog&>(shown).accept();
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName, Path("a.fsc"));
  EXPECT_EQ(dialog.Files, QStringList{Path("a.fsc")});
  EXPECT_EQ(dialog.FilterIndex, 1);
}

TEST_F(OpenDialog, SeveralFilesCanBeChosenWhenAllowed) {
  dialog.Options = TLiteOpenDialog::OpenOption::AllowMultiSelect;
  const bool chosen = ExecuteWith(nullptr, [&](QFileDialog& shown) {
    // The names are typed only once both files are listed, so they refer to entries the dialog
    // already holds.
    ListedFiles(shown, {QStringLiteral("a.fsc"), QStringLiteral("c.fsc")});
    // Names each in double quotes and separated by a space are how a QFileDialog file name field
    // takes several files at once.
    shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
        ->setText(QStringLiteral("\"a.fsc\" \"c.fsc\""));
    static_cast<QDialog&>(shown).accept();
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.Files, (QStringList{Path("a.fsc"), Path("c.fsc")}));
  // FileName holds the first of the chosen files.
  EXPECT_EQ(dialog.FileName, Path("a.fsc"));
}

TEST_F(OpenDialog, CancelledLeavesTheFileNameAsItWas) {
  // Set before Execute to show that cancelling does not overwrite it.
  dialog.FileName = Path("c.fsc");
  const bool chosen = ExecuteWith(nullptr, [](QFileDialog& shown) { shown.reject(); });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(dialog.FileName, Path("c.fsc"));
  // Files, unlike FileName, ends up empty after a cancel.
  EXPECT_TRUE(dialog.Files.isEmpty());
}

struct ListingCase {
  const char* Description;
  const char* Filter;
  int FilterIndex;
  QStringList Expected;
};

// Runs the OpenDialog fixture once for each ListingCase below.
class OpenDialogListing : public OpenDialog, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(OpenDialogListing, OffersTheFilesOfTheChosenFilter) {
  const ListingCase& c = GetParam();
  dialog.Filter = QString::fromUtf8(c.Filter);
  dialog.FilterIndex = c.FilterIndex;
  ExecuteWith(nullptr,
              [&](QFileDialog& shown) { EXPECT_EQ(ListedFiles(shown, c.Expected), c.Expected); });
}

// Expected lists are in sorted order because ListedFiles sorts. The last case asks for filter 9 of
// 2 and gets the second, *.txt.
INSTANTIATE_TEST_SUITE_P(
    Filters, OpenDialogListing,
    ::testing::Values(ListingCase{"configuration files only",
                                  "Файлы конфигурации (*.fsc)|*.fsc",
                                  1,
                                  {QStringLiteral("a.fsc"), QStringLiteral("c.fsc")}},
                      ListingCase{"all files, those without an extension included",
                                  "Все файлы (*.*)|*.*",
                                  1,
                                  {QStringLiteral("README"), QStringLiteral("a.fsc"),
                                   QStringLiteral("b.txt"), QStringLiteral("c.fsc")}},
                      ListingCase{"the second of two filters",
                                  "Файлы конфигурации (*.fsc)|*.fsc|Текст (*.txt)|*.txt",
                                  2,
                                  {QStringLiteral("b.txt")}},
                      ListingCase{"an index past the last filter shows the last",
                                  "Файлы конфигурации (*.fsc)|*.fsc|Текст (*.txt)|*.txt",
                                  9,
                                  {QStringLiteral("b.txt")}}),
    testing::DescriptionName());

enum class Trigger { RightClickInFileList, MenuKeyInFileNameEdit };

struct ContextMenuCase {
  const char* Description;
  Trigger How;
};

// Whether a popup menu was open right after the trigger; it is closed again.
bool MenuOpensOn(QFileDialog& shown, Trigger how) {
  bool looked = false;
  bool opened = false;
  // The zero-delay timer fires on the next event loop pass. If the trigger shows a menu modally,
  // that pass is inside the menu's nested loop; otherwise it happens during qWaitFor below. Either
  // way the timer sees the popup while it is open, and closing the popup ends any such nested
  // loop.
  QTimer::singleShot(0, [&] {
    looked = true;
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
  });
  if (how == Trigger::RightClickInFileList) {
    QWidget* viewport = shown.findChild<QListView*>(QStringLiteral("listView"))->viewport();
    // QTest::mouseClick on a QWindow takes a position in that window's coordinates, so the
    // viewport's centre is mapped to the top-level window.
    const QPoint at = viewport->mapTo(viewport->window(), viewport->rect().center());
    QTest::mouseClick(viewport->window()->windowHandle(), Qt::RightButton, {}, at);
  } else {
    auto* edit = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A keyboard-reason event is what a menu key press produces. It is sent straight to the field
    // rather than simulated as a key.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, edit->rect().center(),
                              edit->mapToGlobal(edit->rect().center()));
    QApplication::sendEvent(edit, &request);
  }
  // looked turning true proves the check ran; without it, opened being false would prove nothing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }, kWaitMs));
  return opened;
}

class OpenDialogContextMenu : public OpenDialog,
                              public ::testing::WithParamInterface<ContextMenuCase> {};

TEST_P(OpenDialogContextMenu, OpensInQtsOwnDialogButNotInOurs) {
  const Trigger how = GetParam().How;
  // A plain non-native QFileDialog on the same folder serves as a control. If the trigger opens a
  // menu there, no menu in Execute's dialog means that dialog withholds it, not that the trigger
  // failed.
  QFileDialog bare(nullptr, QString(), folder.path());
  bare.setOption(QFileDialog::DontUseNativeDialog);
  bare.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
  EXPECT_TRUE(MenuOpensOn(bare, how)) << "the trigger opens no menu even without the dialog";
  bare.close();

  ExecuteWith(nullptr, [&](QFileDialog& shown) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    EXPECT_FALSE(MenuOpensOn(shown, how));
  });
}

INSTANTIATE_TEST_SUITE_P(Triggers, OpenDialogContextMenu,
                         ::testing::Values(ContextMenuCase{"right click in the file list",
                                                           Trigger::RightClickInFileList},
                                           ContextMenuCase{"menu key in the file name",
                                                           Trigger::MenuKeyInFileNameEdit}),
                         testing::DescriptionName());

class PaintCounter : public QWidget {
 public:
  int Paints = 0;

 protected:
  // Only counts paint events; nothing is drawn.
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

TEST_F(OpenDialog, TheWindowBehindKeepsPaintingWhileItIsOpen) {
  PaintCounter owner;
  owner.resize(300, 200);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  ExecuteWith(&owner, [&](QFileDialog& shown) {
    // Passing the owner to Execute makes it the dialog's parent.
    EXPECT_EQ(shown.parentWidget(), &owner);
    const int before = owner.Paints;
    // A repaint scheduled while the modal dialog is up must still reach the owner within kWaitMs.
    // This shows that the modal loop keeps handling the owner's events.
    owner.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.Paints > before; }, kWaitMs));
  });
}

TEST_F(OpenDialog, OnlyOneRunsAtATime) {
  bool secondOpened = false;
  // Starts true, so a false at the end shows that the second Execute itself returned false.
  bool secondChosen = true;
  QTimer rescue;  // were a second dialog to open, this cancels it so that the test can end
  rescue.setSingleShot(true);
  ExecuteWith(nullptr, [&](QFileDialog& first) {
    // A second dialog, if opened, would be the active modal widget without being the first one.
    // Closing it lets the nested Execute return.
    QObject::connect(&rescue, &QTimer::timeout, [&secondOpened, firstShown = &first] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != firstShown) {
        secondOpened = true;
        modal->close();
      }
    });
    rescue.start(0);
    TLiteOpenDialog second;
    // Called while the first dialog's Execute is still running.
    secondChosen = second.Execute();
  });
  EXPECT_FALSE(secondOpened);
  EXPECT_FALSE(secondChosen);
}

}  // namespace
}  // namespace configurator
