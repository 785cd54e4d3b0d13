/*
 * Table test of FitWithinDesktop: each row gives a window rectangle, a desktop rectangle and the
 * rectangle expected back. Rectangles are QRect(x, y, width, height). Oversized windows shrink to
 * the desktop's extent; the rest only move.
 */
#include <gtest/gtest.h>

#include "DescriptionName.h"
#include "configurator/framework/controls/DesktopFit.h"

namespace configurator {
namespace {

struct FitCase {
  const char* Description;
  QRect Window;
  QRect Desktop;
  QRect Expected;
};

class DesktopFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(DesktopFit, BringsTheWindowWithinTheDesktop) {
  const FitCase& c = GetParam();
  // Rows are named after their descriptions by DescriptionName.
  EXPECT_EQ(FitWithinDesktop(c.Window, c.Desktop), c.Expected);
}

// An 800 by 600 desktop at the origin, shared by most rows.
const QRect kDesktop(0, 0, 800, 600);

// Past the right edge: 700 + 200 ends at 900, so x becomes 800 - 200 = 600. Two screens: the
// desktop ends at -1280 + 3200 = 1920, so a window 300 wide at 1800 moves to 1920 - 300 = 1620.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, DesktopFit,
    ::testing::Values(
        FitCase{"a window inside stays", {100, 50, 300, 200}, kDesktop, {100, 50, 300, 200}},
        FitCase{"one filling the desktop stays", kDesktop, kDesktop, kDesktop},
        FitCase{"past the right edge moves left to end there",
                {700, 100, 200, 100},
                kDesktop,
                {600, 100, 200, 100}},
        FitCase{"past the bottom edge moves up to end there",
                {100, 550, 200, 100},
                kDesktop,
                {100, 500, 200, 100}},
        FitCase{"wider than the desktop spans it from edge to edge",
                {100, 50, 1000, 200},
                kDesktop,
                {0, 50, 800, 200}},
        FitCase{"taller than the desktop spans it from top to bottom",
                {100, 50, 200, 900},
                kDesktop,
                {100, 0, 200, 600}},
        FitCase{
            "left of the desktop moves right", {-300, 10, 200, 100}, kDesktop, {0, 10, 200, 100}},
        FitCase{"above the desktop moves down", {10, -50, 200, 100}, kDesktop, {10, 0, 200, 100}},
        FitCase{"a desktop of two screens starting left of zero",
                {1800, 100, 300, 200},
                {-1280, 0, 3200, 1024},
                {1620, 100, 300, 200}}),
    testing::DescriptionName());

}  // namespace
}  // namespace configurator
