#pragma once

#include <QFuture>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/record_list.h"

// Where this device keeps its device secret, the second factor that opens
// the vault's PIN key slot. A read gives a secret that zeroes itself when
// its last holder lets it go. A failure of the store is a SecureStoreError
// (its kind, and a text that names the store's trouble, never the secret);
// a stored text that is no secret is a CoreFailure.
//
// Thread rules: the application's thread only; futures complete there.
namespace tavrel::client::security {

class DeviceSecretStore {
 public:
  virtual ~DeviceSecretStore() = default;
  // The stored secret; none when nothing is stored.
  virtual QFuture<bridge::Result<std::optional<bridge::ByteList>>> read() = 0;
  // Replaces any stored secret.
  virtual QFuture<bridge::Result<void>> write(const bridge::ByteList& secret) = 0;
  // Succeeds also when nothing is stored.
  virtual QFuture<bridge::Result<void>> remove() = 0;
  // Writes, reads back and deletes a probe entry of its own, never the
  // secret's: fails with a SecureStoreError of step `check` when the store
  // cannot keep an entry now.
  virtual QFuture<bridge::Result<void>> check() = 0;
};

}  // namespace tavrel::client::security
