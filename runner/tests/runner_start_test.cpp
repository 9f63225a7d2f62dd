// The runner's start function in this process, on the offscreen platform:
// what the window looks like, when it shows, what the interface receives,
// how the interface's start ends on the real core, what the log keeps, and
// how the process ends.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

#include "runner/app_icon.h"
#include "runner/platform/crash_report.h"
#include "runner/platform/log_file.h"
#include "runner_fixture.h"

namespace tavrel::runner::testing {
namespace {

TEST(RunnerStart, ShowsTheTitledWindowAtItsPlaceOnceTheInterfaceIsReady) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  // The three flags pin the order together: a window that never appears would also pass the
  // shownBeforeReady check, so everShown has to be true as well.
  EXPECT_FALSE(seen.visibleAtCreation);
  EXPECT_TRUE(seen.everShown);
  EXPECT_FALSE(seen.shownBeforeReady);
  EXPECT_EQ(seen.title, QStringLiteral("Tavrel"));
  EXPECT_EQ(seen.position, QPoint(10, 10));
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  EXPECT_EQ(seen.frame.size(), QSize(1440, 900));
  // The expected count comes from the runner's own kIconSizes, so adding a size there needs no
  // change here.
  EXPECT_EQ(seen.iconSizes, static_cast<int>(std::size(kIconSizes)));
  keepFrame(seen.frame, "runner-start");
}

TEST(RunnerStart, StartsTheInterfaceOnTheCoreLibraryBesideTheExecutable) {
  Seen seen;
  // A result of 0 says little about the start, because a run that ends on the error screen also
  // returns 0. The checks below tell the two apart.
  EXPECT_EQ(run_runner({}, seen), 0);
  // Started means the core was loaded, checked, and answered its
  // initialiser, then opened the data folder.
  EXPECT_TRUE(seen.started) << seen.standardError.toStdString();
  EXPECT_TRUE(seen.coreMapped);
  EXPECT_FALSE(seen.standardError.contains(QStringLiteral("Startup failed")));
}

TEST(RunnerStart, ScalesTheWindowByTheScreensPixelRatio) {
  // Qt reads this variable while it sets up the application, so it has to be in the environment
  // before the run.
  qputenv("QT_SCALE_FACTOR", "1.5");
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  EXPECT_EQ(seen.logicalSize, QSize(1440, 900));
  // The logical size stays as it was and the pixels grow: 1440 x 1.5 = 2160 and 900 x 1.5 = 1350.
  // The grabbed frame is measured in those pixels too.
  EXPECT_EQ(seen.physicalSize, QSize(2160, 1350));
  EXPECT_EQ(seen.frame.size(), QSize(2160, 1350));
  keepFrame(seen.frame, "runner-start-150");
}

TEST(RunnerStart, HandsTheArgumentsAfterTheProgramNameToTheInterface) {
  Seen seen;
  // The shell has removed the quotes of "with space"; \xC3\x28 is not UTF-8.
  EXPECT_EQ(run_runner({"first", "with space", "bad\xC3\x28", "last"}, seen), 0);
  // The argument that cannot be decoded arrives as an empty string instead of being dropped, so
  // "last" keeps its index 3.
  EXPECT_EQ(seen.arguments, (QStringList{QStringLiteral("first"), QStringLiteral("with space"),
                                         QString(), QStringLiteral("last")}));
}

TEST(RunnerStart, HandsThePlatformServicesToTheInterfaceInTheirOrder) {
  Seen seen;
  EXPECT_EQ(run_runner({}, seen), 0);
  // Each entry pairs the name the interface sees with the class behind it. Comparing whole lists
  // makes a missing, extra or reordered service fail.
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
  // The hook has to run before the interface is loaded, or changing the import path would have no
  // effect.
  const int code = run_runner({}, seen, [](QQuickView& view) {
    // Hide the data folder, where the compiled interface is installed.
    QStringList paths = view.engine()->importPathList();
    paths.removeIf([](const QString& path) { return path.endsWith(QLatin1String("/data")); });
    // importPathList() returns a copy, so the shortened list must be handed back to the engine.
    view.engine()->setImportPathList(paths);
  });
  // A failed core start still returns 0, since the interface is there to show the error screen.
  // Without the interface nothing can be shown, and the exit code carries the failure.
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(seen.everShown);
}

// True once some process holds the lock on `file`.
bool locked(const QString& file) {
  // The flock tool creates a file that is missing, so probing too early would put an empty file
  // where the database belongs.
  if (!QFile::exists(file)) return false;
  // With -n the tool gives up at once and exits with 1 when the lock is held; otherwise it runs
  // "true" and exits with 0. A tool that cannot be started gives a negative result, which counts
  // as not locked.
  return QProcess::execute(QStringLiteral("flock"),
                           {QStringLiteral("-n"), file, QStringLiteral("true")}) == 1;
}

TEST(RunnerStart, ShowsTheErrorScreenWhileAnotherCopyHoldsTheData) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // Declared after the folder, so an early return ends this process before the folder is deleted.
  QProcess first;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("OV_DATA_DIR"), data.path());
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(TAVREL_ORVANE));
  ASSERT_TRUE(first.waitForStarted());
  const QString database = QDir(data.path()).filePath(QStringLiteral("orvane.sqlite3"));
  // waitForStarted() only says that the process exists. Without this wait the run below could take
  // the lock first and start normally. The sleeps add up to at most 500 x 20 ms = 10 s, plus the
  // time the probes take.
  for (int i = 0; i < 500 && !locked(database); ++i) QThread::msleep(20);
  ASSERT_TRUE(locked(database)) << "the first copy never opened its data";

  Seen seen;
  EXPECT_EQ(run_runner({}, seen, {}, data.path()), 0);
  // The first copy is ended only after the run has returned, so it holds the lock throughout.
  first.terminate();
  first.waitForFinished();

  EXPECT_TRUE(seen.startFailed);
  // The screen shows the same texts as for a mismatched core library; only standard error names
  // the cause.
  EXPECT_EQ(seen.texts, kErrorScreenTexts);
  EXPECT_TRUE(has_several_colours(seen.frame)) << "the error screen is blank";
  EXPECT_TRUE(seen.standardError.startsWith(
      QStringLiteral("Startup failed: CoreError(CoreErrorCode.storage")))
      << seen.standardError.toStdString();
  keepFrame(seen.frame, "startup-error");
}

TEST(RunnerStart, GivesQtsOwnDialogsTheirFrenchTexts) {
  Seen seen;
  QString cancel;
  QString saveAs;
  EXPECT_EQ(run_runner({}, seen,
                       [&](QQuickView&) {
                         // The lookup happens inside the hook, while the application and its
                         // translators are alive. translate() returns the English source text when
                         // it finds no translation, so a missing catalogue shows up as "Cancel".
                         cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
                         saveAs = QCoreApplication::translate("QFileDialog", "Save As");
                       }),
            0);
  EXPECT_EQ(cancel, QStringLiteral("Annuler"));
  EXPECT_EQ(saveAs, QStringLiteral("Enregistrer sous"));
  EXPECT_FALSE(seen.standardError.contains(QStringLiteral("translations are not installed")));
}

QString logFileOf(const QString& dataDir) {
  return QDir(dataDir).filePath(QString::fromLatin1(platform::kLogFileName));
}

// A file that cannot be opened reads as empty, so a missing log fails the caller's check of its
// content.
QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(RunnerStart, AWarningOnPurposeReachesStandardErrorAndTheOwnerOnlyLogFile) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // The data folder does not exist yet: the log makes it.
  const QString data = QDir(root.path()).filePath(QStringLiteral("Tavrel"));
  Seen seen;
  EXPECT_EQ(run_runner(
                {}, seen, [](QQuickView&) { qWarning("a warning made on purpose"); }, data),
            0);
  EXPECT_TRUE(seen.started) << seen.standardError.toStdString();
  EXPECT_TRUE(seen.standardError.contains(QStringLiteral("a warning made on purpose\n")))
      << seen.standardError.toStdString();
  const QString log = readAll(logFileOf(data));
  // The message itself begins with "a warning", so the extra " warning " in front can only match
  // the level written before it.
  EXPECT_TRUE(log.contains(QStringLiteral(" warning a warning made on purpose\n")))
      << log.toStdString();
  // lstat() does not follow links, so the mode read is that of the log entry itself.
  struct stat status {};
  ASSERT_EQ(::lstat(QFile::encodeName(logFileOf(data)).constData(), &status), 0);
  // The mask drops the file type and keeps the special bits beside the permissions: a regular
  // file's 0100600 becomes 0600.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST(RunnerStart, StartsWithoutALogFileWhereALinkTakesItsPlaceAndSaysSoOnce) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString target = QDir(data.path()).filePath(QStringLiteral("elsewhere"));
  // The link dangles, as its target does not exist. Opening it for writing in the ordinary way
  // would create the target, which the last check rules out.
  ASSERT_TRUE(QFile::link(target, logFileOf(data.path())));
  Seen seen;
  EXPECT_EQ(run_runner({}, seen, {}, data.path()), 0);
  EXPECT_TRUE(seen.started) << seen.standardError.toStdString();
  EXPECT_EQ(seen.standardError.count(QStringLiteral("no log file is kept")), 1)
      << seen.standardError.toStdString();
  EXPECT_TRUE(seen.standardError.contains(QStringLiteral("tavrel.log is a symbolic link\n")));
  EXPECT_FALSE(QFile::exists(target));
}

TEST(RunnerStart, KilledWithSegvItLeavesALastLineNamingTheSignalThenItsBacktrace) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess runner;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("OV_DATA_DIR"), data.path());
  runner.setProcessEnvironment(environment);
  // No core file: the signal is sent on purpose.
  runner.setChildProcessModifier([] {
    // This runs in the child between fork and exec, so it does no more than make one system call.
    // The limit survives the exec.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  });
  runner.start(QStringLiteral(TAVREL_ORVANE));
  ASSERT_TRUE(runner.waitForStarted());
  const QString database = QDir(data.path()).filePath(QStringLiteral("orvane.sqlite3"));
  for (int i = 0; i < 500 && !locked(database); ++i) QThread::msleep(20);
  ASSERT_TRUE(locked(database)) << "the runner never opened its data";
  ASSERT_EQ(::kill(static_cast<pid_t>(runner.processId()), SIGSEGV), 0);
  ASSERT_TRUE(runner.waitForFinished(10000));
  // The process has to die of the signal itself: a handler that wrote its lines and then called
  // exit would give NormalExit. After a crash QProcess reports the signal number as the exit code.
  EXPECT_EQ(runner.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(runner.exitCode(), SIGSEGV);
  const QString standardError = QString::fromUtf8(runner.readAllStandardError());
  for (const QString& text : {readAll(logFileOf(data.path())), standardError}) {
    // The search takes the last crash line, and everything from there to the end of the text is
    // checked, so nothing but frames may follow it.
    const qsizetype start = text.lastIndexOf(QString::fromLatin1(platform::kCrashLinePrefix));
    ASSERT_GE(start, 0) << text.toStdString();
    const QStringList words = text.mid(start).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(words[0].startsWith(QString::fromLatin1(platform::kCrashLinePrefix) +
                                    QStringLiteral("SIGSEGV ")));
    // The crash line and at least three frames.
    ASSERT_GE(words.size(), 4) << text.toStdString();
    // backtrace_symbols_fd's frames: "library(function+0x1f)[0x7f…]".
    const QRegularExpression frame(QStringLiteral("^(.+\\(.*\\))?\\[0x[0-9a-f]+\\]$"));
    for (qsizetype i = 1; i < words.size(); ++i) {
      // The library part is optional, so a frame with a bare address such as "[0x7f12]" passes
      // too.
      EXPECT_TRUE(frame.match(words[i]).hasMatch()) << words[i].toStdString();
    }
  }
}

}  // namespace
}  // namespace tavrel::runner::testing
