/*
 * Adds a page area below the test window's tree and places pages into it. A page is added only
 * when the area is not yet its parent, so placing the same page twice keeps one entry.
 */
#include "tests/configurator/support/TestPageWindow.h"

#include <QLayout>
#include <QVBoxLayout>

namespace pyratune::testing_support {

TestPageWindow::TestPageWindow(TDrvsNodeData* root) : TestWindow(root) {
  new QVBoxLayout(&pageArea_);
  pageArea_.layout()->setContentsMargins(0, 0, 0, 0);
  layout()->addWidget(&pageArea_);
}

void TestPageWindow::PlacePage(QWidget& page) {
  if (page.parentWidget() != &pageArea_)
    pageArea_.layout()->addWidget(&page);
}

}  // namespace pyratune::testing_support
