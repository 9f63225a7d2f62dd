#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <exception>

#include "api/app.h"
#include "interop/fatal_error_hook.h"

namespace tavrel::core {
namespace {

[[noreturn]] void earlier_hook() {
  // Called by the fatal-error hook after it recorded this thread's trace.
  _exit(take_recorded_backtrace().empty() ? 1 : 42);
}

TEST(InitAppTest, SetsTheBacktraceSettingOnlyWhenAbsent) {
  unsetenv("ORVANE_BACKTRACE");
  app::init_app();
  EXPECT_STREQ(getenv("ORVANE_BACKTRACE"), "1");
  setenv("ORVANE_BACKTRACE", "0", 1);
  app::init_app();
  EXPECT_STREQ(getenv("ORVANE_BACKTRACE"), "0");
}

TEST(InitAppDeathTest, HookRecordsTheBacktraceThenCallsTheEarlierHook) {
  // A fresh process, so that the hook is installed after `earlier_hook`.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::set_terminate(earlier_hook);
        unsetenv("ORVANE_BACKTRACE");
        app::init_app();
        std::terminate();
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace tavrel::core
