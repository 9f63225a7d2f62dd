// The to-do tests' entry: an application object for the continuations and
// timers of the stores and controllers under test.
#include "client/testing/gathered/test_main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TAVREL_TEST_DEFAULT_MAIN(argc, argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
