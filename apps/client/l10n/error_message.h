#pragma once

#include <QString>
#include <cstdint>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/files/file_types.h"

// The one French sentence shown for a caught failure: a core error by its
// code (the core's own detail is never shown), a secure store that does not
// answer, a file over the pickers' limit, or one generic sentence for
// anything else. Never empty.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::errors {

// A lock-out reported without its wait shows this wait, the one the vault
// gate counts down from.
inline constexpr uint32_t kDefaultLockOutSeconds = 30;

QString genericErrorMessage();
QString errorMessage(const bridge::CallError& error);
QString errorMessage(const bridge::CoreError& error);
QString errorMessage(const bridge::SecureStoreError& error);
QString errorMessage(const FileTooLarge& error);

}  // namespace tavrel::client::errors

namespace tavrel::client::files {

// The sentence shown for `error`: the size limit, or the generic text.
QString errorMessage(const FileError& error);

}  // namespace tavrel::client::files
