#pragma once

// The main of a test file whose cases are gathered with other files' into
// one test program. Each file keeps the start-up its cases need (the kind
// of Qt application, the QML types it registers); the program's own main
// runs the file of the case it is asked for:
//
//   TAVREL_TEST_MAIN(argc, argv) {
//     ::testing::InitGoogleTest(&argc, argv);
//     QGuiApplication application(argc, argv);
//     return RUN_ALL_TESTS();
//   }
//
// A file without one runs its cases under the program's own start-up, when
// one of its files gives it with TAVREL_TEST_DEFAULT_MAIN (same form), else
// under GoogleTest's plain main.

namespace tavrel::testing {

using FileMain = int (*)(int argc, char** argv);

// Records `main` as the start-up of the cases defined in `file` (their
// __FILE__). Always true, so that it can initialise a static.
bool registerFileMain(const char* file, FileMain main);

// Records `main` as the start-up of the cases whose file gives none.
bool registerDefaultMain(FileMain main);

}  // namespace tavrel::testing

#define TAVREL_TEST_MAIN(argc, argv) TAVREL_TEST_MAIN_NUMBERED(__COUNTER__, argc, argv)
#define TAVREL_TEST_MAIN_NUMBERED(n, argc, argv) TAVREL_TEST_MAIN_DEFINE(n, argc, argv)
#define TAVREL_TEST_MAIN_DEFINE(n, argc, argv)                              \
  static int tavrel_file_main_##n(int argc, char** argv);                   \
  [[maybe_unused]] static const bool tavrel_file_main_registered_##n =      \
      ::tavrel::testing::registerFileMain(__FILE__, &tavrel_file_main_##n); \
  static int tavrel_file_main_##n(int argc, char** argv)

#define TAVREL_TEST_DEFAULT_MAIN(argc, argv) \
  TAVREL_TEST_DEFAULT_MAIN_NUMBERED(__COUNTER__, argc, argv)
#define TAVREL_TEST_DEFAULT_MAIN_NUMBERED(n, argc, argv) \
  TAVREL_TEST_DEFAULT_MAIN_DEFINE(n, argc, argv)
#define TAVREL_TEST_DEFAULT_MAIN_DEFINE(n, argc, argv)                    \
  static int tavrel_default_main_##n(int argc, char** argv);              \
  [[maybe_unused]] static const bool tavrel_default_main_registered_##n = \
      ::tavrel::testing::registerDefaultMain(&tavrel_default_main_##n);   \
  static int tavrel_default_main_##n(int argc, char** argv)
