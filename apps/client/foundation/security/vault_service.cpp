#include "vault_service.h"

#include "client_calls.h"

namespace tavrel::client::security {

bridge::Result<bridge::AccessState> CoreVaultRepository::accessState() {
  return bridge::accessState();
}

bridge::Result<void> CoreVaultRepository::lock() { return bridge::lock(); }

bridge::Result<quint32> CoreVaultRepository::pinLength() { return bridge::pinLength(); }

}  // namespace tavrel::client::security
