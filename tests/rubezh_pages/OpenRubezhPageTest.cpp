/*
 * Checks that OpenRubezhPage picks the page from a node's frame class. The driver settings get a
 * TFormRubezhDrvOp, a device gets a TFormRubezhDevice, and the device list gets no page at all.
 * Every page that opens must be bound to its node and show its main sheet first.
 */
#include <gtest/gtest.h>

#include <QTabWidget>

#include "configurator/framework/FrameClasses.h"
#include "configurator/rubezh/RubezhFrameClasses.h"
#include "configurator/rubezh/pages/RubezhPages.h"
#include "configurator/rubezh/pages/TFormRubezhDevice.h"
#include "configurator/rubezh/pages/TFormRubezhDrvOp.h"
#include "tests/rubezh_pages/RubezhPageTest.h"

namespace pyratune {
namespace {

using OpenRubezhPageTest = testing_support::RubezhPageTest;

TEST_F(OpenRubezhPageTest, OpensThePageOfEachRubezhNodeAndNoOther) {
  // One host device of kind 5 at address 1, so Device(0) exists after Open.
  testing_support::AddHostNode(*lists_.Devices.Get(), 5, 1, "Прибор");
  Open();
  struct Row {
    const char* Node;
    TCustomNodeData* Data;
    // Each row carries its own check because the expected page type differs, and for the device
    // list the expectation is a null page.
    bool (*IsExpectedPage)(TFrmDeviceCustom*);
  };
  const Row rows[] = {
      {"settings", &Options(),
       [](TFrmDeviceCustom* page) { return dynamic_cast<TFormRubezhDrvOp*>(page) != nullptr; }},
      {"device", &Device(0),
       [](TFrmDeviceCustom* page) { return dynamic_cast<TFormRubezhDevice*>(page) != nullptr; }},
      {"device list", Driver().DevicesNode, [](TFrmDeviceCustom* page) { return page == nullptr; }},
  };
  for (const Row& row : rows) {
    int modifications = 0;
    const auto page = OpenRubezhPage(*row.Data->FrameClass, Window(), NodesOf({row.Data}),
                                     [&] { ++modifications; });
    EXPECT_TRUE(row.IsExpectedPage(page.get())) << row.Node;
    // A row that rightly opened no page has nothing more to check.
    if (!page)
      continue;
    EXPECT_EQ(page->NodeData(), row.Data) << row.Node;
    EXPECT_EQ(page->PageControl().currentWidget(), &page->GetMainSheet()) << row.Node;
  }
}

}  // namespace
}  // namespace pyratune
