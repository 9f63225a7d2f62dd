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

TEST(InitAppTest, CapturesBacktracesUnlessTheSettingSaysNoAndLeavesTheEnvironmentAlone) {
  const struct {
    const char* setting;  // null: no value
    bool captured;
  } cases[] = {{nullptr, true}, {"1", true}, {"yes", true}, {"0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(none)");
    if (c.setting != nullptr) {
      setenv("ORVANE_BACKTRACE", c.setting, 1);
    } else {
      unsetenv("ORVANE_BACKTRACE");
    }
    app::init_app();
    // Other threads read the environment while the core starts: it stays
    // as it was.
    if (c.setting != nullptr) {
      EXPECT_STREQ(getenv("ORVANE_BACKTRACE"), c.setting);
    } else {
      EXPECT_EQ(getenv("ORVANE_BACKTRACE"), nullptr);
    }
    record_failure_backtrace();
    EXPECT_EQ(!take_recorded_backtrace().empty(), c.captured);
  }
  unsetenv("ORVANE_BACKTRACE");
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
