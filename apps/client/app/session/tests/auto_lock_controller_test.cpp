// The automatic-lock choice: the delays it stands for, the default when
// the stored choice cannot be read, and the optimistic change with its
// rollback, over a repository that can be made to refuse (the core cannot
// refuse a write on demand).
#include "client/foundation/preferences/auto_lock_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <QSignalSpy>

namespace tavrel::client::session {
namespace {

using bridge::AutoLockPreference;
using namespace std::chrono_literals;

// A repository whose automatic-lock reads can fail and whose automatic-lock writes stay open until
// `answer` is called. A write never alters `stored`, so a later read still gives the old choice
// unless the case sets it. The theme and zoom members only satisfy the interface, with fixed reads
// and writes that succeed at once.
class ScriptedPreferences : public preferences::PreferencesRepository {
 public:
  bridge::Result<bridge::ThemePreference> themePreference() override {
    return bridge::ThemePreference::system;
  }
  bridge::Result<bridge::ZoomPreference> zoomPreference() override {
    return bridge::ZoomPreference::percent100;
  }
  bridge::Result<AutoLockPreference> autoLockPreference() override {
    if (failRead) return tavrel::make_unexpected(bridge::CallError(bridge::StateError{"no core"}));
    return stored;
  }
  QFuture<bridge::Result<void>> setThemePreference(bridge::ThemePreference) override {
    return answered(true);
  }
  QFuture<bridge::Result<void>> setZoomPreference(bridge::ZoomPreference) override {
    return answered(true);
  }
  // Each write waits until the test answers it.
  QFuture<bridge::Result<void>> setAutoLockPreference(AutoLockPreference value) override {
    // `written` and `pending` grow together, so the same index names a value and its unanswered
    // write.
    written.push_back(value);
    auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
    promise->start();
    pending.push_back(promise);
    return promise->future();
  }
  // Ends the write at `index`, counted from 0 in the order the writes were made; answers may come
  // out of that order. The index must exist and be answered once. A refusal is a result holding a
  // storage error, not an exception, so the future finishes normally either way.
  void answer(size_t index, bool ok) {
    pending[index]->addResult(
        ok ? bridge::Result<void>()
           : bridge::Result<void>(tavrel::make_unexpected(bridge::CallError(bridge::CoreError(
                 bridge::CoreErrorCode::storage, std::nullopt, std::nullopt, std::nullopt)))));
    pending[index]->finish();
    // Lets the controller's queued reactions run, so the case can check its state right after
    // `answer` returns.
    QCoreApplication::processEvents();
  }

  AutoLockPreference stored = AutoLockPreference::minutes10;
  bool failRead = false;
  std::vector<AutoLockPreference> written;
  std::vector<std::shared_ptr<QPromise<bridge::Result<void>>>> pending;

 private:
  // The argument is ignored: the answer is a success in both cases. The promise may go out of
  // scope here because it is finished, and the returned future keeps the shared result.
  static QFuture<bridge::Result<void>> answered(bool) {
    QPromise<bridge::Result<void>> promise;
    promise.start();
    promise.addResult(bridge::Result<void>());
    promise.finish();
    return promise.future();
  }
};

class AutoLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because QCoreApplication keeps a reference to `argc` and uses `argv` for as long as
    // it lives, which is longer than this function.
    static int argc = 1;
    static char name[] = "client_session_test";
    static char* argv[] = {name, nullptr};
    // Only one application object may exist in a process, so one is made only when the program
    // that runs the cases has not made its own. It then lasts for this case alone.
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::unique_ptr<QCoreApplication> app_;
  std::shared_ptr<ScriptedPreferences> repository_ = std::make_shared<ScriptedPreferences>();
};

TEST(AutoLockDelay, EachChoiceStandsForItsDelay) {
  // The delays are written in seconds and compared in milliseconds, so two minutes must come out
  // as 120,000. `never` is the absence of a delay, not a delay of zero.
  const std::pair<AutoLockPreference, std::optional<timing::Millis>> rows[] = {
      {AutoLockPreference::seconds30, 30s},   {AutoLockPreference::minutes1, 60s},
      {AutoLockPreference::minutes2, 120s},   {AutoLockPreference::minutes5, 300s},
      {AutoLockPreference::minutes10, 600s},  {AutoLockPreference::minutes15, 900s},
      {AutoLockPreference::minutes30, 1800s}, {AutoLockPreference::never, std::nullopt},
  };
  for (const auto& [choice, delay] : rows) EXPECT_EQ(autoLockDelay(choice), delay) << int(choice);
}

TEST_F(AutoLockTest, ReadsTheStoredChoiceOrFiveMinutes) {
  EXPECT_EQ(AutoLockController(repository_).preference(), AutoLockPreference::minutes10);
  // The stored choice is ten minutes and the fallback five, so the two outcomes cannot be
  // confused.
  repository_->failRead = true;
  AutoLockController fallback(repository_);
  EXPECT_EQ(fallback.preference(), AutoLockPreference::minutes5);
  repository_->failRead = false;
  QSignalSpy changes(&fallback, &preferences::DeviceChoices::changed);
  // The read works again, and a reload replaces the fallback with the stored choice, announcing it
  // once.
  fallback.reload();
  EXPECT_EQ(fallback.preference(), AutoLockPreference::minutes10);
  EXPECT_EQ(changes.size(), 1);
}

TEST_F(AutoLockTest, AChangeShowsAtOnceAndARefusalPutsThePreviousBack) {
  AutoLockController controller(repository_);
  QSignalSpy changes(&controller, &preferences::DeviceChoices::changed);

  // Choosing the value already held is a success that is finished on return, with no write and no
  // notification.
  auto same = controller.select(AutoLockPreference::minutes10);
  EXPECT_TRUE(same.isFinished() && same.result());
  EXPECT_TRUE(repository_->written.empty());
  EXPECT_EQ(changes.size(), 0);

  auto refused = controller.select(AutoLockPreference::seconds30);
  EXPECT_EQ(controller.preference(), AutoLockPreference::seconds30) << "before the core answers";
  EXPECT_EQ(controller.delay(), timing::Millis(30s));
  // Index 0, because the unchanged choice before it wrote nothing.
  repository_->answer(0, false);
  ASSERT_TRUE(refused.isFinished());
  EXPECT_FALSE(refused.result());
  EXPECT_EQ(controller.preference(), AutoLockPreference::minutes10);
  // One for the optimistic change, one for putting ten minutes back.
  EXPECT_EQ(changes.size(), 2);
}

TEST_F(AutoLockTest, ALaterChangeWinsOverTheRollbackOfAnEarlierOne) {
  AutoLockController controller(repository_);
  auto first = controller.select(AutoLockPreference::seconds30);
  auto second = controller.select(AutoLockPreference::never);
  // The first write is refused while the second is still open. Rolling back blindly would show ten
  // minutes again, although the user has since chosen `never`.
  repository_->answer(0, false);
  EXPECT_EQ(controller.preference(), AutoLockPreference::never);
  repository_->answer(1, true);
  // Each future reports its own write: the first still says it was refused, even though nothing
  // visible was rolled back.
  EXPECT_FALSE(first.result());
  EXPECT_TRUE(second.result());
  EXPECT_EQ(controller.preference(), AutoLockPreference::never);
  EXPECT_EQ(controller.delay(), std::nullopt);
}

}  // namespace
}  // namespace tavrel::client::session
