/*
 * Gives each test a fresh database file in a temporary folder, a core opened on it and that core's
 * device tree, plus helpers that read nodes back through the COM interfaces. SetUp must run before
 * any helper that uses core_ or tree_. OpenCore can be called again to get more cores on the same
 * file, and tests use those as other readers. Helpers report a failed call with EXPECT_OK and
 * still return a value (a null pointer, -12345 or a short list), so the test goes on after a
 * failure and later checks show what went wrong.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/com/Bstr.h"
#include "common/com/ComPtr.h"
#include "host/base/HostMethod.h"
#include "host/core/HostCore.h"
#include "host/storage/NewDatabase.h"
#include "testing/TempFolder.h"

// Asserts that a host call succeeded with S_OK, showing the host's reason when not.
#define ASSERT_OK(call) ASSERT_EQ(S_OK, (call)) << host::LastHostError()
// This form does not stop the test. The helpers below need it because gtest's ASSERT_ macros can
// only be used in functions that return void, and these helpers return values.
#define EXPECT_OK(call) EXPECT_EQ(S_OK, (call)) << host::LastHostError()

// A new database (root 0, driver node 1 of type 268) in a temporary folder, a core open on it and
// its device tree; helpers that read nodes through the interfaces.
class HostFixture : public testing::Test {
 protected:
  // The id of the driver node that the new database holds, as the class comment states. Tests
  // below rely on it having driver type 268.
  static constexpr LONG kDriverId = 1;

  // The file is created before the core is opened, so the core opens an existing database with
  // root 0 and driver node 1.
  void SetUp() override {
    host::storage::CreateNewDatabase(DatabaseFile(), {});
    core_ = OpenCore();
    tree_ = TreeOf(core_);
  }
  // The tree reference is dropped before the core shuts down. The null check lets a subclass reset
  // core_ itself, as LiveWritesTest's Close does, and still call this TearDown.
  void TearDown() override {
    tree_.Reset();
    if (core_)
      core_->Shutdown();
  }

  std::filesystem::path DatabaseFile() const { return folder_ / "host.db"; }

  // The caller's options are kept except database, which is always set to this fixture's file.
  // Every core a test opens therefore shares one file.
  com::ComPtr<host::core::HostCore> OpenCore(host::core::HostCoreOptions options = {}) const {
    options.database = DatabaseFile();
    return host::core::HostCore::Open(std::move(options));
  }

  static com::ComPtr<IBDeviceTree> TreeOf(const com::ComPtr<host::core::HostCore>& core) {
    com::ComPtr<IBDeviceTree> tree;
    EXPECT_OK(core->GetDeviceTree(tree.ReleaseAndGetAddressOf()));
    return tree;
  }

  // Gives a null pointer for an id the tree does not hold, because GetNode answers S_OK with no
  // node in that case.
  static com::ComPtr<IBSubDevice> NodeOf(IBDeviceTree* tree, LONG id) {
    com::ComPtr<IBSubDevice> node;
    EXPECT_OK(tree->GetNode(id, node.ReleaseAndGetAddressOf()));
    return node;
  }
  com::ComPtr<IBSubDevice> Node(LONG id) const { return NodeOf(tree_.Get(), id); }

  static com::ComPtr<IBSubDevice> CreateChild(IBSubDevice* parent, LONG kind, LONG argument) {
    com::ComPtr<IBSubDevice> child;
    EXPECT_OK(parent->CreateChild(kind, argument, child.ReleaseAndGetAddressOf()));
    return child;
  }

  // Takes any IBSubDevice getter that has a single LONG out-parameter. If the getter writes
  // nothing, -12345 comes back, a value no test here expects.
  static LONG Read(IBSubDevice* node, HRESULT (STDMETHODCALLTYPE IBSubDevice::*getter)(LONG*)) {
    LONG value = -12345;
    EXPECT_OK((node->*getter)(&value));
    return value;
  }
  static LONG Id(IBSubDevice* node) { return Read(node, &IBSubDevice::GetId); }
  static std::string Name(IBSubDevice* node) {
    com::Bstr name;
    EXPECT_OK(node->GetName(name.Out()));
    return name.Utf8();
  }

  // The ids of a list's items, in order.
  static std::vector<LONG> Ids(IBSubDeviceList* list) {
    std::vector<LONG> ids;
    LONG count = 0;
    EXPECT_OK(list->GetCount(&count));
    for (LONG index = 0; index < count; ++index) {
      com::ComPtr<IUnknown> item;
      EXPECT_OK(list->GetItem(index, item.ReleaseAndGetAddressOf()));
      const auto node = item.As<IBSubDevice>();
      EXPECT_TRUE(node);
      // An item that is not an IBSubDevice records -1, so the vector still has one entry per index
      // and the comparison in the test fails visibly.
      ids.push_back(node ? Id(node.Get()) : -1);
    }
    return ids;
  }
  static std::vector<LONG> ChildIds(IBSubDevice* node) {
    com::ComPtr<IBSubDeviceList> children;
    EXPECT_OK(node->GetChildren(children.ReleaseAndGetAddressOf()));
    return Ids(children.Get());
  }

  static com::ComPtr<IBParams> ParamsOf(IBSubDevice* node) {
    com::ComPtr<IBParams> params;
    EXPECT_OK(node->GetParams(params.ReleaseAndGetAddressOf()));
    return params;
  }
  static com::ComPtr<IBParams> RuntimeParamsOf(IBSubDevice* node) {
    com::ComPtr<IBParams> params;
    // Runtime parameters are only reachable through IBSubDeviceEx, so the raw node is wrapped in a
    // ComPtr in order to query that interface.
    EXPECT_OK(com::ComPtr<IBSubDevice>(node).As<IBSubDeviceEx>()->GetRuntimeParams(
        params.ReleaseAndGetAddressOf()));
    return params;
  }

  // folder_ is declared before core_ and tree_. Members are destroyed in reverse order, so the
  // core and tree go before the temporary folder that holds their file.
  pyravex::testkit::TempFolder folder_;
  com::ComPtr<host::core::HostCore> core_;
  com::ComPtr<IBDeviceTree> tree_;
};
