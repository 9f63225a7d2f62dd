// The bridge client against the real core library (bin/liborvane_core.so,
// beside this executable), in a temporary data directory.
#include "client/foundation/bridge/core_library.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/reply_message.h"
#include "client/foundation/bridge/tests/bridge_fixture.h"

namespace tavrel::client::bridge::testing {
namespace {

using CoreLibraryTest = BridgeTest;

bool libraryMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  // Linux lists each mapped file with its path here. A file that cannot be opened counts as not
  // mapped.
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("bin/liborvane_core.so");
}

TEST_F(CoreLibraryTest, CallsBeforeInitSendNothingAndSayWhy) {
  const Result<quint32> length = pinLength();
  ASSERT_FALSE(length);
  EXPECT_EQ(std::get<StateError>(length.error()).message, texts::notInitialised());
  // An asynchronous call reports the refusal through its future, with the same error type as a
  // synchronous one.
  const Result<void> async = wait(initCore(CoreConfig(dataDir_.path(), "linux", "Test")));
  EXPECT_TRUE(std::holds_alternative<StateError>(async.error()));
  // A refused call must not load the library on demand. This can be checked only because no
  // earlier case ran in this process.
  EXPECT_FALSE(libraryMapped());
}

TEST_F(CoreLibraryTest, InitLoadsTheLibraryBesideTheExecutableOnceAndRunsTheInitialiser) {
  init();
  EXPECT_TRUE(libraryMapped());
  EXPECT_TRUE(
      CoreLibrary::instance().description().contains(QStringLiteral("bin/liborvane_core.so")))
      << CoreLibrary::instance().description().toStdString();
  // init_app's reply arrived and was released.
  EXPECT_EQ(PortRegistry::instance().acceptedPosts(), 1u);
  EXPECT_EQ(ReplyMessage::releasedCount().load(), 1u);

  // A second init is an error with its own text, and it must leave the first one in force: the
  // library stays initialised and calls still work.
  const Result<void> again = wait(CoreLibrary::instance().init());
  ASSERT_FALSE(again);
  EXPECT_EQ(std::get<StateError>(again.error()).message, texts::initialisedTwice());
  EXPECT_TRUE(CoreLibrary::instance().initialised());
  EXPECT_TRUE(pinLength());
}

TEST_F(CoreLibraryTest, ALibraryOfAnotherInterfaceFailsTheCheckWithBothValues) {
  // XOR with a non-zero constant gives a value that differs from the real hash, whatever that is.
  // Passed as the expected hash, it makes the real library look like one of another interface.
  const qint32 other = kInterfaceContentHash ^ 0x5a5a;
  const Result<void> ready = wait(CoreLibrary::instance().init(other));
  ASSERT_FALSE(ready);
  // The expected hash comes first, the library's own second.
  EXPECT_EQ(std::get<StateError>(ready.error()).message,
            texts::hashMismatch(other, kInterfaceContentHash));
  EXPECT_FALSE(CoreLibrary::instance().initialised());
  // Nothing else reached the core: no post function, no initialiser.
  EXPECT_EQ(PortRegistry::instance().acceptedPosts(), 0u);
  EXPECT_TRUE(std::holds_alternative<StateError>(pinLength().error()));
}

TEST_F(CoreLibraryTest, AVaultIsCreatedLockedAndUnlockedThroughTheCalls) {
  init();
  // This call and newProcedureId need only init(); the vault calls below come after initCore.
  EXPECT_EQ(pinLength().value(), 6u);
  const QString first = newProcedureId().value();
  const QString second = newProcedureId().value();
  // Ids made one after the other sort in that order as plain strings.
  EXPECT_LT(first, second);

  // The data directory is new for each case, which is why the state below starts as uninitialized
  // and createVault replaces nothing.
  ASSERT_TRUE(wait(initCore(CoreConfig(dataDir_.path(), "linux", "Test"))));
  const AccessState before = accessState().value();
  EXPECT_EQ(before.status(), AccessStatus::uninitialized);
  EXPECT_FALSE(before.lockoutSeconds());
  EXPECT_EQ(toString(before.status()), QStringLiteral("AccessStatus.uninitialized"));

  const Result<Enrollment> enrolled = wait(createVault(QStringLiteral("123456")));
  ASSERT_TRUE(enrolled) << errorText(enrolled).toStdString();
  EXPECT_EQ(enrolled->deviceSecret()->size(), 32);
  EXPECT_FALSE(enrolled->replacedExisting());
  // Creating the vault also leaves it open, so the test has to lock it before it can try to unlock
  // it.
  EXPECT_EQ(accessState()->status(), AccessStatus::unlocked);

  ASSERT_TRUE(lock());
  EXPECT_EQ(accessState()->status(), AccessStatus::locked);
  // Device preferences stay readable while the vault is locked.
  const Result<ThemePreference> theme = themePreference();
  ASSERT_TRUE(theme) << errorText(theme).toStdString();
  EXPECT_EQ(*theme, ThemePreference::system);

  // The device secret is the right one, so the PIN alone is wrong and the error must be wrongPin.
  const Result<void> wrong = wait(unlock(QStringLiteral("654321"), enrolled->deviceSecret()));
  ASSERT_FALSE(wrong);
  ASSERT_NE(coreErrorOf(wrong.error()), nullptr);
  EXPECT_EQ(coreErrorOf(wrong.error())->code(), CoreErrorCode::wrongPin);
  // Checks only that a number of attempts is given, not which.
  EXPECT_TRUE(coreErrorOf(wrong.error())->attemptsLeft());

  // One wrong attempt does not block the right PIN that follows it.
  const Result<void> opened = wait(unlock(QStringLiteral("123456"), enrolled->deviceSecret()));
  ASSERT_TRUE(opened) << errorText(opened).toStdString();
  EXPECT_EQ(accessState()->status(), AccessStatus::unlocked);
  EXPECT_TRUE(themePreference());
}

TEST_F(CoreLibraryTest, TenThousandConcurrentCallsCompleteOnceEach) {
  init();
  // init() has already received a post of its own, so the calls are counted from here.
  const uint64_t postsBefore = PortRegistry::instance().acceptedPosts();
  std::vector<QFuture<Result<void>>> calls;
  calls.reserve(10000);
  // Without initCore every call is refused by the core's workers, each with
  // its own reply.
  for (int i = 0; i < 10000; ++i) calls.push_back(setThemePreference(ThemePreference::dark));
  int refused = 0;
  for (auto& call : calls) {
    // The replies may arrive in any order: waiting for one future runs the event loop, which
    // completes others on the way, and those then return at once.
    const Result<void> result = wait(call);
    ASSERT_EQ(call.resultCount(), 1);
    // A call that succeeds gives a null pointer and is not counted, so a single success or
    // different error leaves `refused` below 10000.
    const CoreError* error = result ? nullptr : coreErrorOf(result.error());
    if (error != nullptr && error->code() == CoreErrorCode::notInitialized) ++refused;
  }
  EXPECT_EQ(refused, 10000);
  // Lets events still queued run before the counters are compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(PortRegistry::instance().acceptedPosts() - postsBefore, 10000u);
  // Releases are compared with all posts, including the one from init(), because this counter has
  // no earlier value subtracted.
  EXPECT_EQ(ReplyMessage::releasedCount().load(), PortRegistry::instance().acceptedPosts());
  // Each reply port closes after its one message, so none may be left.
  EXPECT_EQ(PortRegistry::instance().openPorts(), 0u);
}

TEST_F(CoreLibraryTest, AStreamTheCoreDoesNotRunEndsWithItsFailure) {
  init();
  ASSERT_TRUE(wait(initCore(CoreConfig(dataDir_.path(), "linux", "Test"))));
  CoreStream<QString> changes = watchRemoteChanges();
  std::vector<QString> items;
  std::optional<CallError> failed;
  bool ended = false;
  // The callbacks write to locals by reference; they run inside the processEvents calls below,
  // while those locals exist.
  changes.subscribe([&](const QString& key) { items.push_back(key); },
                    [&](const CallError& error) { failed = error; }, [&] { ended = true; });
  QElapsedTimer waited;
  waited.start();
  // The limit of five seconds turns a stream that never ends into a failed check instead of a
  // hang.
  while (!ended && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(items.empty());
  // An error item counts against the test: the stream has to end through its end callback, with no
  // item and no error before it.
  if (failed) ADD_FAILURE() << describe(*failed).toStdString();
}

}  // namespace
}  // namespace tavrel::client::bridge::testing
