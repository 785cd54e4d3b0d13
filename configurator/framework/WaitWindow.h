#pragma once

#include <memory>

#include <QDialog>

namespace pyratune {

// The window that asks the user to wait while a save runs: 500 x 90, caption "Выполняется
// операция...", no buttons, modal, above other windows, centred on `owner` (may be null).
std::unique_ptr<QDialog> MakeWaitWindow(QWidget* owner);

}  // namespace pyratune
