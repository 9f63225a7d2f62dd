// Where the main window opens on screens larger than it, as large, smaller
// in one or both directions, and with an available area that panels move
// away from the screen's corner.
#include "runner/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

// "x,y widthxheight" in the failures.
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace tavrel::runner {
namespace {

constexpr QPoint kOrigin{10, 10};
constexpr QSize kSize{1440, 900};

struct Case {
  const char* screen;
  QRect available;
  QRect window;
};

const Case kCases[] = {
    {"larger", {0, 0, 1920, 1200}, {10, 10, 1440, 900}},
    {"just holds it at its place", {0, 0, 1450, 910}, {10, 10, 1440, 900}},
    {"as large as the window", {0, 0, 1440, 900}, {0, 0, 1440, 900}},
    {"smaller both ways", {0, 0, 1280, 720}, {0, 0, 1280, 720}},
    {"narrower only", {0, 0, 1366, 1024}, {0, 10, 1366, 900}},
    {"lower only", {0, 0, 1920, 800}, {10, 0, 1440, 800}},
    {"one pixel short of its place", {0, 0, 1449, 909}, {9, 9, 1440, 900}},
    {"smaller under a top panel", {0, 27, 1280, 693}, {0, 27, 1280, 693}},
    {"larger beside a left panel", {64, 0, 1856, 1200}, {64, 10, 1440, 900}},
    {"larger under a top panel", {0, 32, 1920, 1168}, {10, 32, 1440, 900}},
    {"a screen left of the primary one", {-1280, 0, 1280, 720}, {-1280, 0, 1280, 720}},
    {"no screen known", {}, {10, 10, 1440, 900}},
};

TEST(WindowPlacement, KeepsItsPlaceAndSizeWhereTheyFitElseFitsTheAvailableArea) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.screen);
    const QRect window = fit_window(kOrigin, kSize, c.available);
    EXPECT_EQ(window, c.window);
    if (!c.available.isEmpty()) {
      EXPECT_TRUE(c.available.contains(window));
    }
  }
}

}  // namespace
}  // namespace tavrel::runner
