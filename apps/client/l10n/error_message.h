#pragma once

#include <QString>
#include <cstdint>

#include "client/foundation/bridge/call_error.h"

// The one French sentence shown for a caught failure: a core error by its
// code (the core's own detail is never shown), a secure store that does not
// answer, a file over the pickers' limit, or one generic sentence for
// anything else. Never empty.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::errors {

// A chosen file is larger than `maxBytes`.
struct FileTooLarge {
  int64_t maxBytes = 0;
};

// A lock-out reported without its wait shows this wait, the one the vault
// gate counts down from.
inline constexpr uint32_t kDefaultLockOutSeconds = 30;

QString genericErrorMessage();
QString errorMessage(const bridge::CallError& error);
QString errorMessage(const bridge::CoreError& error);
QString errorMessage(const bridge::SecureStoreError& error);
QString errorMessage(const FileTooLarge& error);

}  // namespace tavrel::client::errors
