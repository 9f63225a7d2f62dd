#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/security/device_secret_store.h"
#include "client/foundation/security/secret_bytes.h"
#include "client/foundation/security/vault_repository.h"

// The vault's tests on the real core in a temporary data folder (the core
// is initialised once per process, and each case runs in its own), with
// stores that keep the secret in memory and can be made to fail.
namespace tavrel::client::security::testing {

template <class T>
T wait(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return future.result();
}

inline const bridge::CoreError* coreErrorOf(const bridge::CallError& error) {
  return std::get_if<bridge::CoreError>(&error);
}

template <class T>
std::optional<bridge::CoreErrorCode> codeOf(const bridge::Result<T>& result) {
  if (result) return std::nullopt;
  const bridge::CoreError* core = coreErrorOf(result.error());
  if (core == nullptr) return std::nullopt;
  return core->code();
}

// A device-secret store in memory; each write or delete can be refused,
// and its check and reads made to fail as a store that does not answer.
class MemorySecretStore : public DeviceSecretStore {
 public:
  QFuture<bridge::Result<std::optional<bridge::ByteList>>> read() override {
    ++reads;
    if (readFault)
      return async::readyFuture(bridge::Result<std::optional<bridge::ByteList>>(
          tavrel::make_unexpected(bridge::CallError(bridge::SecureStoreError{
              *readFault, bridge::SecureStoreStep::read, QStringLiteral("no answer")}))));
    if (!held)
      return async::readyFuture(bridge::Result<std::optional<bridge::ByteList>>(std::nullopt));
    return async::readyFuture(bridge::Result<std::optional<bridge::ByteList>>(
        std::optional(makeSecret(QByteArray(*held)))));
  }
  QFuture<bridge::Result<void>> write(const bridge::ByteList& secret) override {
    ++writes;
    if (failWrites) return refused();
    held = secret ? *secret : QByteArray();
    held->detach();
    return async::readyFuture(bridge::Result<void>());
  }
  QFuture<bridge::Result<void>> remove() override {
    ++removes;
    if (failRemoves) return refused();
    held.reset();
    return async::readyFuture(bridge::Result<void>());
  }
  QFuture<bridge::Result<void>> check() override {
    ++checks;
    if (!checkFault) return async::readyFuture(bridge::Result<void>());
    return async::readyFuture(
        bridge::Result<void>(tavrel::make_unexpected(bridge::CallError(bridge::SecureStoreError{
            *checkFault, bridge::SecureStoreStep::check, QStringLiteral("the probe failed")}))));
  }

  std::optional<QByteArray> held;
  bool failWrites = false;
  bool failRemoves = false;
  // The check, or each read, fails with this fault.
  std::optional<bridge::SecureStoreFault> checkFault;
  std::optional<bridge::SecureStoreFault> readFault;
  int checks = 0;
  int reads = 0;
  int writes = 0;
  int removes = 0;

 private:
  static QFuture<bridge::Result<void>> refused() {
    return async::readyFuture(bridge::Result<void>(tavrel::make_unexpected(
        bridge::CallError(bridge::CoreFailure{QStringLiteral("the store refused")}))));
  }
};

// The core's repository, counting the calls that must not be made.
class CountingRepository : public CoreVaultRepository {
 public:
  bridge::Result<bool> biometricUnlockEnabled() override {
    ++biometricQueries;
    return CoreVaultRepository::biometricUnlockEnabled();
  }
  QFuture<bridge::Result<void>> unlock(const QString& pin,
                                       const bridge::ByteList& deviceSecret) override {
    ++unlocks;
    return CoreVaultRepository::unlock(pin, deviceSecret);
  }
  int biometricQueries = 0;
  int unlocks = 0;
};

class CoreVaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "client_security_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_TRUE(data_.isValid());
    const bridge::Result<void> ready = wait(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const bridge::Result<void> started = wait(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(started) << bridge::describe(started.error()).toStdString();
  }

  std::unique_ptr<QCoreApplication> app_;
  QTemporaryDir data_;
};

}  // namespace tavrel::client::security::testing
