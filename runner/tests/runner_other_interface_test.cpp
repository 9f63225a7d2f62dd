// The runner beside a core library of another interface: the interface's
// start stops at the check, writes both hashes to the debug output and
// shows the start-up error screen.
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace tavrel::runner::testing {
namespace {

TEST(RunnerOtherInterface, ShowsTheErrorScreenAndLogsTheMismatch) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_TRUE(seen.startFailed);
  EXPECT_EQ(seen.texts, kErrorScreenTexts);
  EXPECT_TRUE(seen.standardError.startsWith(QStringLiteral("Startup failed: StateError: ")))
      << seen.standardError.toStdString();
  EXPECT_TRUE(seen.standardError.contains(QStringLiteral("out of sync")));
}

}  // namespace
}  // namespace tavrel::runner::testing
