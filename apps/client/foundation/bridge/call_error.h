#pragma once

#include <QString>
#include <variant>

#include "client/foundation/bridge/core_error.h"
#include "expected/expected.h"

// What a core call ends with when it gives no value. A call never throws.
//
//   CoreError         the operation failed and the core says why
//   CoreFailure       the core failed unexpectedly (its text), or the reply
//                     could not be read
//   CoreMessageError  the error item of a stream (its text)
//   StateError        no call was made: the library is not initialised, was
//                     initialised twice, or does not match this interface
//   SecureStoreError  the system's secure store failed (its kind, the step
//                     and the store's own text, never a secret)
//
// Thread rules: plain values.
namespace tavrel::client::bridge {

struct CoreFailure {
  QString message;
  bool operator==(const CoreFailure&) const = default;
};

struct CoreMessageError {
  QString message;
  bool operator==(const CoreMessageError&) const = default;
};

struct StateError {
  QString message;
  bool operator==(const StateError&) const = default;
};

// Why the secure store failed: it does not answer (no store on the
// session, or one that is locked or refuses access), or anything else.
enum class SecureStoreFault { unavailable, other };

// What the secure store was doing: the write, read and delete of a probe
// entry made before a step that relies on the store, or a read, write or
// delete of the device secret itself.
enum class SecureStoreStep { check, read, write, remove };

struct SecureStoreError {
  SecureStoreFault fault = SecureStoreFault::other;
  SecureStoreStep step = SecureStoreStep::check;
  QString message;
  bool operator==(const SecureStoreError&) const = default;
};

// CoreFailure comes first: a default-constructed CallError is a failure.
using CallError =
    std::variant<CoreFailure, CoreError, CoreMessageError, StateError, SecureStoreError>;

// The value of a call, or why there is none.
template <class T>
using Result = Expected<T, CallError>;

// A one-line description of `error`, for logs and failure texts.
QString describe(const CallError& error);

}  // namespace tavrel::client::bridge
