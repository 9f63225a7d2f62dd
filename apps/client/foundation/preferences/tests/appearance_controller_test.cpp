// The appearance choices over a preferences repository whose writes the
// test answers: the rollback of a refused change, overlapping changes, and
// the defaults of a device that cannot read its preferences.
#include "client/foundation/preferences/appearance_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <deque>

namespace tavrel::client::preferences {
namespace {

using bridge::ThemePreference;
using bridge::ZoomPreference;

// The one failure used for both refused writes and failed reads; the tests recognise it by its
// storage code.
bridge::CallError storageError() {
  return bridge::CoreError(bridge::CoreErrorCode::storage, std::nullopt, std::nullopt,
                           QStringLiteral("disk full"));
}

// Reads what it is told; each write waits until the test answers it.
struct AnsweredPreferences : PreferencesRepository {
  // Both start values differ from the controller's defaults, system and percent100, so a test can
  // tell a value that was read from a fallback.
  bridge::Result<ThemePreference> theme = ThemePreference::dark;
  bridge::Result<ZoomPreference> zoom = ZoomPreference::percent90;
  // Theme, zoom and lock writes share this queue in call order. Answered ones are not removed, so
  // the first write stays at index 0 for the whole test.
  std::deque<std::shared_ptr<QPromise<bridge::Result<void>>>> writes;
  int themeWrites = 0;

  bridge::Result<ThemePreference> themePreference() override { return theme; }
  bridge::Result<ZoomPreference> zoomPreference() override { return zoom; }
  bridge::Result<bridge::AutoLockPreference> autoLockPreference() override {
    return bridge::AutoLockPreference::minutes5;
  }
  QFuture<bridge::Result<void>> setThemePreference(ThemePreference) override {
    ++themeWrites;
    return write();
  }
  QFuture<bridge::Result<void>> setZoomPreference(ZoomPreference) override { return write(); }
  QFuture<bridge::Result<void>> setAutoLockPreference(bridge::AutoLockPreference) override {
    return write();
  }
  // The promise is started but left unfinished, which holds the controller between showing a value
  // and learning whether it was stored.
  QFuture<bridge::Result<void>> write() {
    auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
    promise->start();
    writes.push_back(promise);
    return promise->future();
  }
  // The result must be added before finish, since a finished promise takes no more results; each
  // write can therefore be answered once. An index with no write makes at throw.
  void answer(std::size_t index, bridge::Result<void> result) {
    writes.at(index)->addResult(std::move(result));
    writes.at(index)->finish();
  }
};

class AppearanceTest : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they are static like the application
  // itself. The tests need it for the events that qWaitFor processes.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "appearance_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
  }
  std::shared_ptr<AnsweredPreferences> repository_ = std::make_shared<AnsweredPreferences>();
};

TEST_F(AppearanceTest, ARefusedThemeGoesBackAndReportsTheError) {
  AppearanceController appearance(repository_);
  // The controller read dark on construction, so the new value counts only after reload. The
  // counter is connected after that, which leaves reload's own notification out of it.
  repository_->theme = ThemePreference::light;
  appearance.reload();
  int notified = 0;
  QObject::connect(&appearance, &DeviceChoices::changed, [&] { ++notified; });

  // The theme in force: nothing written, nobody told.
  auto same = appearance.selectTheme(ThemePreference::light);
  // No waiting here: for an unchanged value selectChoice finishes the promise before it returns.
  EXPECT_TRUE(same.isFinished());
  EXPECT_TRUE(same.result());
  EXPECT_EQ(repository_->themeWrites, 0);
  EXPECT_EQ(notified, 0);

  auto dark = appearance.selectTheme(ThemePreference::dark);
  EXPECT_EQ(appearance.theme(), ThemePreference::dark);  // shown before the answer
  EXPECT_EQ(notified, 1);
  // Index 0 is the dark write, because selecting light again queued nothing.
  repository_->answer(0, tavrel::make_unexpected(storageError()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dark.isFinished(); }, 5000));
  const bridge::Result<void> refused = dark.result();
  ASSERT_FALSE(refused);
  const auto* error = std::get_if<bridge::CoreError>(&refused.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), bridge::CoreErrorCode::storage);
  EXPECT_EQ(appearance.theme(), ThemePreference::light);
  // One notification for showing dark, a second for putting light back.
  EXPECT_EQ(notified, 2);
}

TEST_F(AppearanceTest, ALaterChangeWinsOverTheRollbackOfAnEarlierOne) {
  AppearanceController appearance(repository_);
  ASSERT_EQ(appearance.zoom(), ZoomPreference::percent90);
  // Write 0 carries percent110 and write 1 percent90. When write 0 is refused, the current value
  // is percent90 and no longer the percent110 it had applied, so selectChoice skips the rollback
  // and only reports the error.
  auto first = appearance.selectZoom(ZoomPreference::percent110);
  auto second = appearance.selectZoom(ZoomPreference::percent90);
  EXPECT_EQ(appearance.zoomFactor(), 0.9);
  repository_->answer(0, tavrel::make_unexpected(storageError()));
  repository_->answer(1, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished() && second.isFinished(); }, 5000));
  // The skipped rollback does not hide the refusal: the first future still fails, while the second
  // succeeds.
  EXPECT_FALSE(first.result());
  EXPECT_TRUE(second.result());
  EXPECT_EQ(appearance.zoom(), ZoomPreference::percent90);
}

TEST_F(AppearanceTest, UnreadablePreferencesGiveTheSystemThemeAtFullSize) {
  // Both failures have to be in place before the controller is built, because its constructor does
  // the reading.
  repository_->theme = tavrel::make_unexpected(storageError());
  repository_->zoom = tavrel::make_unexpected(storageError());
  AppearanceController appearance(repository_);
  EXPECT_EQ(appearance.theme(), ThemePreference::system);
  EXPECT_EQ(appearance.zoom(), ZoomPreference::percent100);
  // percent100 has no factor of its own in the switch and takes the final return, 1.0.
  EXPECT_EQ(appearance.zoomFactor(), 1.0);
}

}  // namespace
}  // namespace tavrel::client::preferences
