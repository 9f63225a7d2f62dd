#pragma once

#include <memory>

#include "bridge/call_error.h"
#include "client_records.h"

// Every vault operation of the interface goes through VaultService, over the
// VaultRepository of the core's vault calls. Of these, the access state, the
// lock and the PIN length are synchronous core calls.
//
// Thread rules: the application's thread only.
namespace tavrel::client::security {

class VaultRepository {
 public:
  virtual ~VaultRepository() = default;
  virtual bridge::Result<bridge::AccessState> accessState() = 0;
  virtual bridge::Result<void> lock() = 0;
  virtual bridge::Result<quint32> pinLength() = 0;
};

class CoreVaultRepository : public VaultRepository {
 public:
  bridge::Result<bridge::AccessState> accessState() override;
  bridge::Result<void> lock() override;
  bridge::Result<quint32> pinLength() override;
};

class VaultService {
 public:
  explicit VaultService(std::shared_ptr<VaultRepository> repository)
      : repository_(std::move(repository)) {}

  bridge::Result<bridge::AccessState> accessState() { return repository_->accessState(); }
  // Drops the core's session.
  bridge::Result<void> lock() { return repository_->lock(); }
  bridge::Result<quint32> pinLength() { return repository_->pinLength(); }

 private:
  std::shared_ptr<VaultRepository> repository_;
};

}  // namespace tavrel::client::security
