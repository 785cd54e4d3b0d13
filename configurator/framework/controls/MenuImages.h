#pragma once

#include <optional>

#include <QStringView>

class QMenu;

namespace configurator {

// The menu icon table: 44 component-name prefixes, each giving the device image of its own
// position ("miSystem" 0, "miSingleCamera" 1, ... "miSearch" 43). An item takes the image of the
// first prefix, in table order, that begins its name: "miProgramming2" is 32, "miProgram1" 38.
std::optional<int> MenuImageIndex(QStringView componentName);

// Gives every item of the menu, and every item of their sub-menus (one level, no deeper), the
// device image that the table gives its object name; an item without a matching prefix keeps its
// icon. UI thread only.
void ApplyMenuImages(const QMenu& menu);

}  // namespace configurator
