// The runner's start function in this process, on the offscreen platform:
// what the window looks like, when it shows, what the interface receives,
// how the interface's start ends on the real core, and how the process
// ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "app_icon.h"
#include "runner_fixture.h"

namespace tavrel::runner::testing {
namespace {

TEST(RunnerStart, ShowsTheTitledWindowAtItsPlaceOnceTheInterfaceIsReady) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_FALSE(seen.visibleAtCreation);
  EXPECT_TRUE(seen.everShown);
  EXPECT_FALSE(seen.shownBeforeReady);
  EXPECT_EQ(seen.title, QStringLiteral("Tavrel"));
  EXPECT_EQ(seen.position, QPoint(10, 10));
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  EXPECT_EQ(seen.frame.size(), QSize(1440, 900));
  EXPECT_EQ(seen.iconSizes, static_cast<int>(std::size(kIconSizes)));
  keepFrame(seen.frame, "runner-start");
}

TEST(RunnerStart, StartsTheInterfaceOnTheCoreLibraryBesideTheExecutable) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  // Started means the core was loaded, checked, and answered its
  // initialiser, then opened the data folder.
  EXPECT_TRUE(seen.started) << seen.standardError.toStdString();
  EXPECT_TRUE(seen.coreMapped);
  EXPECT_FALSE(seen.standardError.contains(QStringLiteral("Startup failed")));
}

TEST(RunnerStart, ScalesTheWindowByTheScreensPixelRatio) {
  qputenv("QT_SCALE_FACTOR", "1.5");
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  EXPECT_EQ(seen.physicalSize, QSize(2160, 1350));
  EXPECT_EQ(seen.frame.size(), QSize(2160, 1350));
  keepFrame(seen.frame, "runner-start-150");
}

TEST(RunnerStart, HandsTheArgumentsAfterTheProgramNameToTheInterface) {
  Seen seen;
  // The shell has removed the quotes of "with space"; \xC3\x28 is not UTF-8.
  EXPECT_EQ(run_runner({"first", "with space", "bad\xC3\x28", "last"}, seen), 0);
  EXPECT_EQ(seen.arguments, (QStringList{QStringLiteral("first"), QStringLiteral("with space"),
                                         QString(), QStringLiteral("last")}));
}

TEST(RunnerStart, HandsThePlatformServicesToTheInterfaceInTheirOrder) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_EQ(seen.services,
            (QStringList{QStringLiteral("mdns=tavrel::runner::services::MdnsService"),
                         QStringLiteral("fileDialogs=tavrel::runner::services::FileDialogService"),
                         QStringLiteral("secureStore=tavrel::runner::services::SecureStoreService"),
                         QStringLiteral("share=tavrel::runner::services::ShareService"),
                         QStringLiteral("urlOpener=tavrel::runner::services::UrlOpenerService")}));
  // No desktop portal in the test session: the palette decides.
  EXPECT_EQ(seen.colorScheme, QStringLiteral("light"));
}

TEST(RunnerStart, EndsWithOneAndNeverShowsTheWindowWithoutTheInterface) {
  Seen seen;
  const int code = run_runner({}, seen, [](QQuickView& view) {
    // Hide the data folder, where the compiled interface is installed.
    QStringList paths = view.engine()->importPathList();
    paths.removeIf([](const QString& path) { return path.endsWith(QLatin1String("/data")); });
    view.engine()->setImportPathList(paths);
  });
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(seen.everShown);
}

// True once some process holds the lock on `file`.
bool locked(const QString& file) {
  if (!QFile::exists(file)) return false;
  return QProcess::execute(QStringLiteral("flock"),
                           {QStringLiteral("-n"), file, QStringLiteral("true")}) == 1;
}

TEST(RunnerStart, ShowsTheErrorScreenWhileAnotherCopyHoldsTheData) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess first;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("OV_DATA_DIR"), data.path());
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(TAVREL_ORVANE));
  ASSERT_TRUE(first.waitForStarted());
  const QString database = QDir(data.path()).filePath(QStringLiteral("orvane.sqlite3"));
  for (int i = 0; i < 500 && !locked(database); ++i) QThread::msleep(20);
  ASSERT_TRUE(locked(database)) << "the first copy never opened its data";

  Seen seen;
  EXPECT_EQ(run_runner({}, seen, {}, data.path()), 0);
  first.terminate();
  first.waitForFinished();

  EXPECT_TRUE(seen.startFailed);
  EXPECT_EQ(seen.texts, kErrorScreenTexts);
  EXPECT_TRUE(has_several_colours(seen.frame)) << "the error screen is blank";
  EXPECT_TRUE(seen.standardError.startsWith(
      QStringLiteral("Startup failed: CoreError(CoreErrorCode.storage")))
      << seen.standardError.toStdString();
  keepFrame(seen.frame, "startup-error");
}

}  // namespace
}  // namespace tavrel::runner::testing
