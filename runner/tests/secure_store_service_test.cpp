// The secure store over a real Secret Service: gnome-keyring, unlocked in
// a throw-away home on the test's private session bus; the entries are
// read back both through the service and with secret-tool. Without a
// Secret Service a write must fail as a store that does not answer and
// leave the value in no file.
#include "runner/services/secure_store_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "runner/services/platform_service_names.h"

namespace tavrel::runner::services {
namespace {

constexpr auto kKey = "orvane.device_secret.test";
constexpr auto kValue = "q83vEjRWeJCrze8SNFZ4kKvN7xI0VniQq83vEjRWeJA=";

struct Answer {
  int request;
  QString error;
  QVariant value;
  int fault;
};

class SecureStore : public ::testing::Test {
 protected:
  // A home of its own, so that nothing of the machine's user is read or
  // written, set before Qt or the keyring read it.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) qunsetenv(name);
  }

  void start_application() {
    static int argc = 1;
    static char name[] = "secure_store_service_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QCoreApplication>(argc, argv);
    service_ = std::make_unique<SecureStoreService>(nullptr);
  }

  // Starts gnome-keyring's secrets component with an unlocked login keyring.
  bool start_keyring() {
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
      return false;
    }
    QProcess unlock;
    unlock.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    unlock.write("throw-away-password");
    unlock.closeWriteChannel();
    if (!unlock.waitForFinished(15000) || unlock.exitCode() != 0) return false;
    QProcess start;
    start.start(QStringLiteral("gnome-keyring-daemon"),
                {QStringLiteral("--start"), QStringLiteral("--components=secrets")});
    return start.waitForFinished(15000) && start.exitCode() == 0;
  }

  // The answers to the requests made so far, once `count` have arrived.
  std::vector<Answer> answers(QSignalSpy& spy, qsizetype count) {
    while (spy.size() < count && spy.wait(15000)) {
    }
    std::vector<Answer> result;
    for (const QList<QVariant>& arguments : spy) {
      result.push_back({arguments.at(0).toInt(), arguments.at(1).toString(), arguments.at(2),
                        arguments.at(3).toInt()});
    }
    return result;
  }

  QString lookup_with_secret_tool() {
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("Tavrel"),
                  QStringLiteral("user"), QString::fromLatin1(kKey)});
    if (!lookup.waitForFinished(15000)) return QStringLiteral("<secret-tool hung>");
    return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir home_;
  std::unique_ptr<QCoreApplication> application_;
  std::unique_ptr<SecureStoreService> service_;
};

TEST_F(SecureStore, WritesReadsAndDeletesAnEntryOneJobAtATime) {
  if (!start_keyring()) GTEST_SKIP() << "gnome-keyring cannot run here";
  start_application();
  QSignalSpy spy(service_.get(), &SecureStoreService::finished);
  const QString key = QString::fromLatin1(kKey);
  // All queued at once: each job must see the one before it done.
  service_->read(1, key);
  service_->write(2, key, QString::fromLatin1(kValue));
  service_->read(3, key);
  const std::vector<Answer> first = answers(spy, 3);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].request, 1);
  EXPECT_EQ(first[0].error, QString());
  EXPECT_FALSE(first[0].value.isValid()) << "an absent key reads as nothing";
  EXPECT_EQ(first[0].fault, platform_services::kSecureStoreEntryMissing);
  EXPECT_EQ(first[1].request, 2);
  EXPECT_EQ(first[1].error, QString());
  EXPECT_EQ(first[1].fault, platform_services::kSecureStoreOk);
  EXPECT_EQ(first[2].request, 3);
  EXPECT_EQ(first[2].value.toString(), QString::fromLatin1(kValue));
  EXPECT_EQ(first[2].fault, platform_services::kSecureStoreOk);
  EXPECT_EQ(lookup_with_secret_tool(), QString::fromLatin1(kValue));

  spy.clear();
  service_->remove(4, key);
  service_->read(5, key);
  service_->remove(6, key);
  const std::vector<Answer> second = answers(spy, 3);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].error, QString());
  EXPECT_FALSE(second[1].value.isValid());
  EXPECT_EQ(second[2].error, QString()) << "deleting an absent key is no error";
  EXPECT_EQ(lookup_with_secret_tool(), QString());
}

TEST_F(SecureStore, FailsTheWriteWithoutASecretServiceAndStoresNothing) {
  // No bus at all: no Secret Service can answer or be started.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrel-no-bus");
  start_application();
  QSignalSpy spy(service_.get(), &SecureStoreService::finished);
  service_->write(1, QString::fromLatin1(kKey), QString::fromLatin1(kValue));
  const std::vector<Answer> result = answers(spy, 1);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_FALSE(result[0].error.isEmpty());
  EXPECT_EQ(result[0].fault, platform_services::kSecureStoreUnavailable)
      << result[0].error.toStdString();
  QDirIterator files(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kValue)) << file.fileName().toStdString();
  }
}

}  // namespace
}  // namespace tavrel::runner::services
