// The client against a core library of another interface, found where the
// real one would be (beside this executable): init stops at the hash check,
// names both values, and the library receives no other call, then or later.
#include <gtest/gtest.h>

#include <QDir>
#include <QLibrary>

#include "client/foundation/bridge/bridge_texts.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/tests/bridge_fixture.h"

namespace tavrel::client::bridge::testing {
namespace {

using OtherInterfaceTest = BridgeTest;

TEST_F(OtherInterfaceTest, InitFailsAtTheHashAndTheLibraryGetsNoOtherCall) {
  const Result<void> ready = wait(CoreLibrary::instance().init());
  ASSERT_FALSE(ready);
  const QString message = std::get<StateError>(ready.error()).message;
  EXPECT_EQ(message, texts::hashMismatch(kInterfaceContentHash, kInterfaceContentHash ^ 1));
  EXPECT_TRUE(message.contains(QString::number(kInterfaceContentHash)));
  EXPECT_TRUE(message.contains(QString::number(kInterfaceContentHash ^ 1)));
  EXPECT_FALSE(CoreLibrary::instance().initialised());

  // Later calls, of each kind, stop in the client.
  EXPECT_TRUE(std::holds_alternative<StateError>(pinLength().error()));
  const Result<void> async = wait(initCore(CoreConfig(dataDir_.path(), "linux", "Test")));
  EXPECT_TRUE(std::holds_alternative<StateError>(async.error()));

  // The same file, already mapped: the count is the stand-in's own.
  QLibrary other(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("liborvane_core.so")));
  ASSERT_TRUE(other.load()) << other.errorString().toStdString();
  const auto calls = reinterpret_cast<int32_t (*)()>(other.resolve("other_interface_calls"));
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(calls(), 0);
}

}  // namespace
}  // namespace tavrel::client::bridge::testing
