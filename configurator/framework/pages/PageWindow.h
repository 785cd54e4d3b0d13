#pragma once

class QWidget;

namespace pyratune {

class TCustomDeviceNode;
class TCustomNodeData;

// What a property page needs of its configuration window. The window outlives its pages.
// UI thread only.
class PageWindow {
 public:
  // Puts `page` into the page area (paFramePlace), filling it; the area's widget tree owns it
  // until it is deleted.
  virtual void PlacePage(QWidget& page) = 0;
  virtual TCustomDeviceNode& Controller() = 0;

  // The list pages' view style kept by the window: 0 large icons, 1 small icons, 2 list, 3 table.
  virtual int ViewStyle() const = 0;
  virtual void SetViewStyle(int style) = 0;
  // Automatic arrangement of list icons.
  virtual bool GetAutoSort() const = 0;
  virtual void SetAutoSort(bool autoSort) = 0;
  // miLogoInform is checked: list pages show their information panel.
  virtual bool ShowsInfoPanel() const = 0;

  // Selects `node`'s tree node once the current event has been handled; nothing when the node
  // is gone by then.
  virtual void PostNavigate(const TCustomNodeData* node) = 0;

 protected:
  ~PageWindow() = default;
};

}  // namespace pyratune
