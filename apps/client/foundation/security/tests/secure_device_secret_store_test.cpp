// The device secret in the system's secure store, through the runner's
// secure-store service over a real Secret Service (the keyring session
// fixture): base64 under "orvane.device_secret." + profile, one entry per
// profile, read back strictly; the store's check, which leaves no entry
// of its own and the secret as it was; and without a Secret Service,
// failures of a store that does not answer and no copy of the secret in
// any file.
#include "client/foundation/security/secure_device_secret_store.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <utility>

#include "client/foundation/security/tests/vault_fixture.h"
#include "runner/services/secure_store_service.h"

namespace tavrel::client::security {
namespace {

using testing::wait;

// Set to exactly "1" by a session that has a keyring; with any other value the tests that need one
// are skipped, not failed.
bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

// Reaches the keyring from outside the code under test, so that both sides can be compared.
// Closing the write channel gives the tool the end of its input. Neither the exit code nor the
// error output is looked at, so a lookup that prints nothing gives an empty string, and a tool
// that cannot start gives the same marker as one that hangs.
QString secretTool(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"), arguments);
  tool.write(input);
  tool.closeWriteChannel();
  if (!tool.waitForFinished(15000)) return QStringLiteral("<secret-tool hung>");
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString lookup(const QString& key) {
  return secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key});
}

// The bytes at both ends are chosen to be awkward: 0xff is no text and makes the base64 start with
// '/', and the final zero would be lost if the secret were handled as a C string. 32 bytes leave
// two over after ten groups of three, hence one '=' at the end.
QByteArray secretOf(char fill) {
  QByteArray bytes(32, fill);
  bytes[0] = '\xff';
  bytes[31] = '\x00';
  return bytes;
}

TEST(StoredSecretText, OnlyCanonicalPaddedBase64Decodes) {
  const QByteArray secret = secretOf('a');
  const QString good = QString::fromLatin1(secret.toBase64());
  ASSERT_TRUE(good.endsWith(u'='));
  EXPECT_EQ(decodeStoredSecret(good), secret);
  // The case without padding: four characters give three whole bytes, with no bits left over.
  EXPECT_EQ(decodeStoredSecret(QStringLiteral("AAAA")), QByteArray(3, '\0'));
  // Each row is meant to fail at one particular check. The text cut by one character has 43 and
  // fails on length; the line feed row is built to 12 characters, so that the length passes and
  // the alphabet check must catch it; "AB==" passes both and fails when its byte is encoded again.
  const struct {
    const char* name;
    QString text;
  } refused[] = {
      {"empty", QString()},
      {"without its padding", good.left(good.size() - 1)},
      {"padding inside", QStringLiteral("AA==AAAA")},
      {"url-safe alphabet", QStringLiteral("_-__")},
      {"a space", QStringLiteral("AA A")},
      {"a line feed", good.left(8) + u'\n' + good.mid(8, 3)},
      {"leftover bits set", QStringLiteral("AB==")},
      {"not latin", QStringLiteral("ééé=")},
  };
  for (const auto& row : refused) EXPECT_FALSE(decodeStoredSecret(row.text)) << row.name;
}

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "client_security_test";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object at a time, so an existing one is used. One made here
    // belongs to the fixture and goes with it, which lets a later test make its own.
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QCoreApplication>(argc, argv);
    service_ = std::make_unique<runner::services::SecureStoreService>(nullptr);
  }

  // Declared before the service, so it is destroyed after it and the service does not outlive its
  // application.
  std::unique_ptr<QCoreApplication> app_;
  std::unique_ptr<runner::services::SecureStoreService> service_;
};

TEST_F(SecretStoreTest, KeepsOneBase64EntryPerProfile) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  SecureDeviceSecretStore first(deviceSecretKey(QStringLiteral("default")), service_.get());
  SecureDeviceSecretStore second(deviceSecretKey(QStringLiteral("other")), service_.get());
  EXPECT_EQ(first.key(), QStringLiteral("orvane.device_secret.default"));

  // Expects a keyring with no entry for this profile yet: the read succeeds and holds an empty
  // optional, which is different from a failed read.
  auto nothing = wait(first.read());
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);

  ASSERT_TRUE(wait(first.write(bridge::makeBytes(secretOf('a')))));
  ASSERT_TRUE(wait(second.write(bridge::makeBytes(secretOf('b')))));
  // Looked up with the outside tool, which shows the stored text itself; reading through the store
  // would also pass if both directions shared a mistake.
  EXPECT_EQ(lookup(first.key()), QString::fromLatin1(secretOf('a').toBase64()));
  EXPECT_EQ(lookup(second.key()), QString::fromLatin1(secretOf('b').toBase64()));
  auto read = wait(first.read());
  ASSERT_TRUE(read && *read);
  // Three steps down: the result, the optional in it, and the shared pointer to the bytes.
  EXPECT_EQ(***read, secretOf('a'));

  ASSERT_TRUE(wait(first.remove()));
  ASSERT_TRUE(wait(first.remove())) << "deleting nothing is no error";
  EXPECT_FALSE(*wait(first.read()));
  // Removing the first profile's entry, even twice, must not touch the second's.
  EXPECT_EQ(***wait(second.read()), secretOf('b'));
}

TEST_F(SecretStoreTest, TheCheckLeavesNoEntryOfItsOwnAndTheSecretAsItWas) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  SecureDeviceSecretStore store(deviceSecretKey(QStringLiteral("checked")), service_.get());
  ASSERT_TRUE(wait(store.write(bridge::makeBytes(secretOf('c')))));
  // Every entry of the application's service, before and after the checks.
  auto entries = [] {
    // Counts one "label = " line for each entry found, so a probe entry left behind would raise
    // the number.
    return secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                       QStringLiteral("Tavrel")})
        .count(QStringLiteral("label = "));
  };
  const qsizetype before = entries();
  // Both rounds use the same probe key, since it is made from the process id; the second shows
  // that the check can be repeated after its own removal.
  for (int round = 0; round < 2; ++round) {
    const auto checked = wait(store.check());
    ASSERT_TRUE(checked) << bridge::describe(checked.error()).toStdString();
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(lookup(store.key()), QString::fromLatin1(secretOf('c').toBase64()));
  ASSERT_TRUE(wait(store.remove()));
}

// The device secret's log lines while it lives.
class DeviceSecretLines {
 public:
  // Restoring the handler in the destructor matters because a failed ASSERT leaves the test early,
  // and later tests would otherwise run with this one.
  DeviceSecretLines() { previous_ = qInstallMessageHandler(keep); }
  ~DeviceSecretLines() { qInstallMessageHandler(previous_); }
  // Hands over the lines and leaves the list empty, so each call sees what was logged since the
  // one before.
  QStringList take() { return std::exchange(lines(), {}); }

 private:
  // Static because qInstallMessageHandler takes a plain function pointer, which cannot carry an
  // object.
  static QStringList& lines() {
    static QStringList kept;
    return kept;
  }
  static void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Filters by the category name that the store declares; renaming it there would leave this
    // list empty. Messages of other categories are dropped while the object lives.
    if (context.category != nullptr && QByteArray(context.category) == "tavrel.device_secret")
      lines() << message;
  }
  QtMessageHandler previous_;
};

TEST_F(SecretStoreTest, AMissingSecretIsLoggedOnceAndAPresentOneNever) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  SecureDeviceSecretStore store(deviceSecretKey(QStringLiteral("logged")), service_.get());
  DeviceSecretLines log;
  auto nothing = wait(store.read());
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing);
  const QStringList missing = log.take();
  ASSERT_EQ(missing.size(), 1);
  EXPECT_EQ(missing.front(),
            QStringLiteral("the secure store holds no device secret for this profile"));
  // The entry's key contains the profile name and must stay out of the log.
  EXPECT_FALSE(missing.front().contains(store.key()));

  const QByteArray secret = secretOf('l');
  ASSERT_TRUE(wait(store.write(bridge::makeBytes(secret))));
  auto read = wait(store.read());
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(log.take(), QStringList()) << "a secret found is no news";
  ASSERT_TRUE(wait(store.remove()));
}

TEST_F(SecretStoreTest, AStoredTextThatIsNotBase64FailsTheRead) {
  if (!secretServiceRunning()) GTEST_SKIP() << "no Secret Service here";
  SecureDeviceSecretStore store(deviceSecretKey(QStringLiteral("damaged")), service_.get());
  // The entry as the runner's service writes it, with another value.
  secretTool({QStringLiteral("store"), QStringLiteral("--label=damaged"), QStringLiteral("user"),
              store.key(), QStringLiteral("server"), QStringLiteral("Tavrel"),
              QStringLiteral("type"), QStringLiteral("plaintext")},
             "not base64!");
  // Makes sure that the damaged entry is really in place; without it, the read below would find
  // nothing and succeed.
  ASSERT_EQ(lookup(store.key()), QStringLiteral("not base64!"));
  const auto read = wait(store.read());
  ASSERT_FALSE(read);
  // The store did answer, so this is not a SecureStoreError. The text has 11 characters, no
  // multiple of four, and is refused on its length.
  EXPECT_TRUE(std::holds_alternative<bridge::CoreFailure>(read.error()));
  EXPECT_FALSE(bridge::describe(read.error()).contains(QStringLiteral("not base64!")));
}

TEST_F(SecretStoreTest, WithoutAServiceEveryOperationFails) {
  // With no service, send returns false before it files anything, so these futures are finished
  // when they are returned.
  SecureDeviceSecretStore store(deviceSecretKey(QStringLiteral("default")), nullptr);
  EXPECT_FALSE(wait(store.read()));
  EXPECT_FALSE(wait(store.write(bridge::makeBytes(secretOf('a')))));
  EXPECT_FALSE(wait(store.remove()));
}

TEST(SecretStoreWithoutBus, FailsTheWriteAndLeavesTheSecretInNoFile) {
  // No bus at all: no Secret Service can answer or be started.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrel-no-bus");
  static int argc = 1;
  static char name[] = "client_security_test";
  static char* argv[] = {name, nullptr};
  // Makes its own application instead of using the fixture, so that the bus address is set before
  // the application and the service exist.
  QCoreApplication app(argc, argv);
  runner::services::SecureStoreService service(nullptr);
  SecureDeviceSecretStore store(deviceSecretKey(QStringLiteral("default")), &service);
  const QByteArray secret = secretOf('z');
  EXPECT_FALSE(wait(store.write(bridge::makeBytes(secret))));
  // Told apart from an empty store: the read fails, and says the store
  // does not answer, as does the check.
  const auto read = wait(store.read());
  ASSERT_FALSE(read);
  const auto checked = wait(store.check());
  ASSERT_FALSE(checked);
  // Both failures must carry the step that was asked for, although the cause is the same: `check`
  // reports its own step and not the write inside it.
  for (const auto& [error, step] : {std::pair{read.error(), bridge::SecureStoreStep::read},
                                    std::pair{checked.error(), bridge::SecureStoreStep::check}}) {
    const auto* store_error = std::get_if<bridge::SecureStoreError>(&error);
    ASSERT_NE(store_error, nullptr) << bridge::describe(error).toStdString();
    EXPECT_EQ(store_error->step, step);
    EXPECT_EQ(store_error->fault, bridge::SecureStoreFault::unavailable)
        << bridge::describe(error).toStdString();
  }
  // Hidden files are included because settings and caches usually lie in dot directories. The
  // search covers the home directory and looks for the raw bytes as well as their base64 form.
  QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains(secret) || content.contains(secret.toBase64()))
        << file.fileName().toStdString();
  }
}

}  // namespace
}  // namespace tavrel::client::security
