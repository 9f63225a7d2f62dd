#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QTemporaryDir>
#include <memory>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/core_library.h"

// Each case runs in a process of its own (the core library is initialised
// once per process): an application object, a temporary data directory and
// a way to wait for a future on the application's thread.
namespace tavrel::client::bridge::testing {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "bridge_client_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_TRUE(dataDir_.isValid());
  }

  template <class T>
  static T wait(QFuture<T> future) {
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
  }

  // Initialises the core library, or fails the case.
  static void init() {
    const Result<void> ready = wait(CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << describe(ready.error()).toStdString();
  }

  std::unique_ptr<QCoreApplication> app_;
  QTemporaryDir dataDir_;
};

template <class T>
QString errorText(const Result<T>& result) {
  return result ? QString() : describe(result.error());
}

inline const CoreError* coreErrorOf(const CallError& error) {
  return std::get_if<CoreError>(&error);
}

}  // namespace tavrel::client::bridge::testing
