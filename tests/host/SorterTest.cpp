// The list sorter, created by class id as the configurator creates it.

#include "common/com/Runtime.h"
#include "tests/host/HostFixture.h"

namespace {

class SorterTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // COM is started on this thread for each test so CoCreateInstance can activate the sorter by
    // class id; TearDown releases the sorter before CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // On failure the activation error text is streamed into the assertion message.
    ASSERT_OK(CoCreateInstance(CLSID_BSubDeviceListSorter, nullptr, CLSCTX_INPROC_SERVER,
                               IBSubDeviceListSorter::Iid, sorter_.ReleaseAndGetVoidAddressOf()))
        << com::LastActivationError();
  }
  void TearDown() override {
    sorter_.Reset();
    CoUninitialize();
    HostFixture::TearDown();
  }

  // Children of the driver with these addresses, in this order of creation; gives their list.
  com::ComPtr<IBSubDeviceList> ChildrenAt(std::initializer_list<LONG> addresses) {
    const auto driver = Node(kDriverId);
    for (const LONG address : addresses) {
      ids_.push_back(Id(CreateChild(driver.Get(), 5, address).Get()));
    }
    com::ComPtr<IBSubDeviceList> children;
    EXPECT_OK(driver->GetChildren(children.ReleaseAndGetAddressOf()));
    return children;
  }

  com::ComPtr<IBSubDeviceListSorter> sorter_;
  std::vector<LONG> ids_;  // in creation order
};

// Addresses 3, -1, 2, 3, 1 sort to -1, 1, 2, 3, 3, which are positions 1, 4, 2, 0, 3; the two 3s
// keep creation order, position 0 before 3, so the sort is stable.
TEST_F(SorterTest, SortsByAddressAscendingWhenTheFlagIsTrueAndKeepsTiesInOrder) {
  const auto list = ChildrenAt({3, -1, 2, 3, 1});
  ASSERT_OK(sorter_->Sort(list.Get(), com::Bstr("Address").Get(), VARIANT_TRUE));
  EXPECT_EQ((std::vector<LONG>{ids_[1], ids_[4], ids_[2], ids_[0], ids_[3]}), Ids(list.Get()));
}

// Addresses 3, 1, 2 descending give 3, 2, 1, which are positions 0, 2, 1.
TEST_F(SorterTest, SortsDescendingWhenTheFlagIsFalse) {
  const auto list = ChildrenAt({3, 1, 2});
  ASSERT_OK(sorter_->Sort(list.Get(), com::Bstr("Address").Get(), VARIANT_FALSE));
  EXPECT_EQ((std::vector<LONG>{ids_[0], ids_[2], ids_[1]}), Ids(list.Get()));
}

// Address is the only key shown accepted: Name gives E_INVALIDARG and leaves the order, and a null
// list gives E_POINTER.
TEST_F(SorterTest, RefusesOtherKeysAndNoList) {
  const auto list = ChildrenAt({2, 1});
  EXPECT_EQ(E_INVALIDARG, sorter_->Sort(list.Get(), com::Bstr("Name").Get(), VARIANT_TRUE));
  EXPECT_EQ(ids_, Ids(list.Get())) << "a refused sort leaves the list alone";
  EXPECT_EQ(E_POINTER, sorter_->Sort(nullptr, com::Bstr("Address").Get(), VARIANT_TRUE));
}

}  // namespace
