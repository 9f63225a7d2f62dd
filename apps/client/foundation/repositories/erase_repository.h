#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "repository_types.h"

// What the device holds and its erasure; the erasure announces.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class EraseRepository {
 public:
  virtual ~EraseRepository() = default;
  virtual QFuture<Result<DataInventory>> inventory() = 0;
  virtual QFuture<Result<EraseReport>> preview(const EraseScope& scope) = 0;
  virtual QFuture<Result<EraseReport>> erase(const EraseScope& scope, const QString& pin,
                                             const ByteList& deviceSecret) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/erase_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreEraseRepository : public EraseRepositoryForwarding {
 public:
  explicit CoreEraseRepository(std::shared_ptr<LocalChanges> changes)
      : changes_(std::move(changes)) {}

  // Announces.
  QFuture<Result<EraseReport>> erase(const EraseScope& scope, const QString& pin,
                                     const ByteList& deviceSecret) override;

 private:
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
