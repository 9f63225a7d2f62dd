#pragma once

#include "client/foundation/async/future_steps.h"
#include "client/foundation/bridge/call_error.h"

// The small pieces the journal's controllers build their asynchronous
// steps with: the foundation's completions, under the journal's names, and
// a failed answer.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

using async::Pending;
using async::readyFuture;
using async::readyVoid;

template <class T>
bridge::Result<T> failure(const bridge::CallError& error) {
  return tavrel::make_unexpected(error);
}

}  // namespace tavrel::client::journal
