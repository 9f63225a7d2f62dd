#pragma once

#include <QString>
#include <variant>

#include "bridge/core_error.h"
#include "expected/expected.h"

// What a core call ends with when it gives no value. A call never throws.
//
//   CoreError         the operation failed and the core says why
//   CoreFailure       the core failed unexpectedly (its text), or the reply
//                     could not be read
//   CoreMessageError  the error item of a stream (its text)
//   StateError        no call was made: the library is not initialised, was
//                     initialised twice, or does not match this interface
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

// CoreFailure comes first: a default-constructed CallError is a failure.
using CallError = std::variant<CoreFailure, CoreError, CoreMessageError, StateError>;

// The value of a call, or why there is none.
template <class T>
using Result = Expected<T, CallError>;

// A one-line description of `error`, for logs and failure texts.
QString describe(const CallError& error);

}  // namespace tavrel::client::bridge
