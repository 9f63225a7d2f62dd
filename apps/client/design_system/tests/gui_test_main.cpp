// The main of the design system's C++ tests: the interface fonts are
// registered before the application object exists (as in every main of the
// interface), then the tests run with a QGuiApplication.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "client/testing/gathered/test_main.h"

// Allocations that fontconfig's process-wide cache keeps until exit. Built
// into the test so that CTest's discovery run, which has no environment of
// its own, reads the same suppressions.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

TAVREL_TEST_DEFAULT_MAIN(argc, argv) {
  if (std::getenv("FONTCONFIG_FILE") == nullptr) {
    setenv("FONTCONFIG_FILE", TAVREL_FONTS_DIR "/fonts.conf", 1);
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
