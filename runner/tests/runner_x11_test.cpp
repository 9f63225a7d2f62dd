// The runner as the user starts it, on a virtual X display with a private
// session bus: bin/orvane in a child process, looked at with the X tools,
// its title bar following a stand-in desktop portal, and its end on
// SIGTERM. Also the URL opener, which needs a desktop session to succeed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

#include "services/url_opener_service.h"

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

  void start_runner() {
    runner_.setProcessChannelMode(QProcess::ForwardedChannels);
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

TEST_F(RunnerOnX11, EndsWithZeroOnSigterm) {
  start_runner();
  ::kill(static_cast<pid_t>(runner_.processId()), SIGTERM);
  ASSERT_TRUE(runner_.waitForFinished(10000));
  EXPECT_EQ(runner_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(runner_.exitCode(), 0);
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
