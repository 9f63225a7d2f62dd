// The runner as the user starts it, on a virtual X display with a private
// session bus: bin/orvane in a child process, looked at with the X tools
// (also on a display of its own smaller than the window),
// its title bar following a stand-in desktop portal, and its end on the
// signals that end a session or with its display. Also the URL opener,
// which needs a desktop session to succeed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "runner/services/url_opener_service.h"

namespace tavrel::runner {
namespace {

// The output of a short X tool, "" when it failed.
QString run_tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Polls `probe` until it holds, for at most 15 seconds.
bool eventually(const std::function<bool()>& probe) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 15000) {
    if (probe()) return true;
    QThread::msleep(50);
  }
  return false;
}

QString theme_variant() {
  return run_tool(QStringLiteral("xprop"), {QStringLiteral("-name"), QStringLiteral("Tavrel"),
                                            QStringLiteral("_GTK_THEME_VARIANT")})
      .trimmed();
}

class RunnerOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    int argc = 1;
    static char name[] = "runner_x11_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QCoreApplication>(argc, argv);
  }

  void TearDown() override {
    for (QProcess* process : {&runner_, &portal_}) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }

  void start_portal(const char* value) {
    portal_.start(QStringLiteral(TAVREL_FAKE_PORTAL), {QString::fromLatin1(value)});
    ASSERT_TRUE(portal_.waitForReadyRead(10000));
    ASSERT_EQ(portal_.readLine().trimmed(), "ready");
  }

  // Starts bin/orvane on `data` (the tester's own data folder when empty),
  // its standard error kept, and waits for its window.
  void start_runner(const QString& data = {},
                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    if (!data.isEmpty()) environment.insert(QStringLiteral("OV_DATA_DIR"), data);
    runner_.setProcessEnvironment(environment);
    runner_.setProcessChannelMode(data.isEmpty() ? QProcess::ForwardedChannels
                                                 : QProcess::ForwardedOutputChannel);
    runner_.start(QStringLiteral(TAVREL_ORVANE), {});
    ASSERT_TRUE(runner_.waitForStarted(10000));
    ASSERT_TRUE(eventually([] {
      return !run_tool(QStringLiteral("xwininfo"),
                       {QStringLiteral("-name"), QStringLiteral("Tavrel")})
                  .isEmpty();
    })) << "the window never appeared";
  }

  std::unique_ptr<QCoreApplication> application_;
  QProcess portal_;
  QProcess runner_;
};

TEST_F(RunnerOnX11, OpensItsWindowAtTheOriginWithItsSize) {
  start_runner();
  const QString info =
      run_tool(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Tavrel")});
  EXPECT_TRUE(info.contains(QStringLiteral("-geometry 1440x900+10+10"))) << info.toStdString();
}

TEST_F(RunnerOnX11, TitleBarFollowsThePortalsColourSchemeLive) {
  start_portal("1");
  start_runner();
  EXPECT_TRUE(eventually([] { return theme_variant().endsWith(QLatin1String("\"dark\"")); }))
      << theme_variant().toStdString();
  portal_.write("0\n");
  portal_.waitForBytesWritten(5000);
  EXPECT_TRUE(eventually([] { return theme_variant().endsWith(QLatin1String("\"light\"")); }))
      << theme_variant().toStdString();
  portal_.write("1\n");
  portal_.waitForBytesWritten(5000);
  EXPECT_TRUE(eventually([] { return theme_variant().endsWith(QLatin1String("\"dark\"")); }))
      << theme_variant().toStdString();
}

TEST_F(RunnerOnX11, LeavesTheTitleBarAloneWithoutAPortal) {
  start_runner();
  // Give a late answer the time to arrive; there is none to wait for.
  QThread::msleep(500);
  EXPECT_TRUE(theme_variant().contains(QLatin1String("no such atom")) ||
              theme_variant().contains(QLatin1String("not found")))
      << theme_variant().toStdString();
}

// A display of its own, `size` large ("1280x720"); its number in
// `display`. The server ends with `server`.
void start_display(QProcess& server, const char* size, QString& display) {
  server.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                QStringLiteral("0"), QString::fromLatin1(size) + QStringLiteral("x24")});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
}

// The window's rectangle on the display, from xwininfo's absolute corner
// and size; empty when the window is not there.
QRect window_rectangle(const QString& display) {
  const QString info = run_tool(
      QStringLiteral("xwininfo"),
      {QStringLiteral("-display"), display, QStringLiteral("-name"), QStringLiteral("Tavrel")});
  const auto field = [&info](const char* name) {
    for (const QString& line : info.split(QLatin1Char('\n'))) {
      const QString trimmed = line.trimmed();
      if (trimmed.startsWith(QLatin1String(name)))
        return trimmed.mid(static_cast<qsizetype>(qstrlen(name))).trimmed().toInt();
    }
    return -1;
  };
  const int width = field("Width:");
  if (width <= 0) return {};
  return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), width,
          field("Height:")};
}

TEST_F(RunnerOnX11, OpensInsideAScreenSmallerThanItsWindow) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess server;
  QString display;
  start_display(server, "1280x720", display);
  ASSERT_FALSE(HasFatalFailure());
  const QByteArray own_display = qgetenv("DISPLAY");
  qputenv("DISPLAY", display.toLatin1());
  start_runner(data.path());
  qputenv("DISPLAY", own_display);
  const QRect screen(0, 0, 1280, 720);
  const QRect window = window_rectangle(display);
  const std::string seen = std::to_string(window.x()) + "," + std::to_string(window.y()) + " " +
                           std::to_string(window.width()) + "x" + std::to_string(window.height());
  EXPECT_TRUE(screen.contains(window)) << seen;
  // Nothing takes room from the virtual screen: the window fills it.
  EXPECT_EQ(window, screen) << seen;
  runner_.terminate();
  ASSERT_TRUE(runner_.waitForFinished(10000));
  server.kill();
  server.waitForFinished(5000);
}

// What only a broken end prints: Qt's complaints about objects destroyed,
// or timers stopped, from a thread that does not own them.
bool ends_cleanly(const QString& standard_error) {
  return !standard_error.contains(QLatin1String("QObject")) &&
         !standard_error.contains(QLatin1String("Timers cannot")) &&
         !standard_error.contains(QLatin1String("Startup failed"));
}

TEST_F(RunnerOnX11, EndsAsItsWindowClosesOnTheSignalsThatEndASession) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    // Each start opens the data the one before left: a start that failed to
    // let go of it would show the start-up error instead.
    start_runner(data.path());
    ASSERT_EQ(::kill(static_cast<pid_t>(runner_.processId()), number), 0);
    ASSERT_TRUE(runner_.waitForFinished(10000));
    EXPECT_EQ(runner_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner_.exitCode(), 0);
    const QString standard_error = QString::fromLocal8Bit(runner_.readAllStandardError());
    EXPECT_TRUE(ends_cleanly(standard_error)) << standard_error.toStdString();
  }
}

// Its own display, killed while the runner ends on SIGTERM: Qt Quick's
// render thread (OpenGL here, as for a user) meets the broken connection
// while the main thread waits for it to stop drawing.
TEST_F(RunnerOnX11, EndsFromItsMainThreadWhenTheDisplayGoesAwayAsItCloses) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QProcess server;
  QString display;
  start_display(server, "1920x1200", display);
  ASSERT_FALSE(HasFatalFailure());
  const QByteArray own_display = qgetenv("DISPLAY");
  qputenv("DISPLAY", display.toLatin1());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
  // A lost display ends the process through exit(), with the window's
  // objects still alive: under the sanitizers that is not a leak to report.
  const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"),
                     sanitizer.isEmpty() ? QStringLiteral("detect_leaks=0")
                                         : sanitizer + QStringLiteral(":detect_leaks=0"));
  start_runner(data.path(), environment);
  qputenv("DISPLAY", own_display);
  ::kill(static_cast<pid_t>(runner_.processId()), SIGTERM);
  server.kill();
  server.waitForFinished(5000);
  ASSERT_TRUE(runner_.waitForFinished(10000));
  EXPECT_EQ(runner_.exitStatus(), QProcess::NormalExit);
  const QString standard_error = QString::fromLocal8Bit(runner_.readAllStandardError());
  EXPECT_TRUE(ends_cleanly(standard_error)) << standard_error.toStdString();
}

TEST(UrlOpenerOnX11, HandsTheAddressToTheDesktopsOpener) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
  QTemporaryDir stub;
  ASSERT_TRUE(stub.isValid());
  const QString record = stub.filePath(QStringLiteral("opened"));
  QFile opener(stub.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                   .arg(record)
                   .toUtf8());
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", stub.path().toUtf8() + ':' + qgetenv("PATH"));
  int argc = 1;
  static char name[] = "runner_x11_test";
  static char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  services::UrlOpenerService service(nullptr);
  const QString address = QStringLiteral("https://tavrel.fr/mentions-legales/");
  EXPECT_TRUE(service.openUrl(address));
  ASSERT_TRUE(eventually([&] { return QFile::exists(record); }));
  QFile opened(record);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(opened.readAll()), address);
}

}  // namespace
}  // namespace tavrel::runner
