#pragma once

#include <functional>

#include <QDialog>
#include <QEvent>
#include <QObject>

namespace pyratune::testing_support {

// Watches the application for the save's wait window ("Выполняется операция...") being shown,
// counting the times and running `onShown` with it each time, while it lives.
class WaitWindowWatch : public QObject {
 public:
  explicit WaitWindowWatch(std::function<void(QDialog&)> onShown = {});
  ~WaitWindowWatch() override;

  int Shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(QDialog&)> onShown_;
};

}  // namespace pyratune::testing_support
