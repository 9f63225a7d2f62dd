#pragma once

#include "client/foundation/async/future_steps.h"
#include "client/foundation/bridge/call_error.h"

// The small pieces the journal's controllers build their asynchronous
// steps with: the foundation's completions and failed answer, under the
// journal's names.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

using async::failure;
using async::Pending;
using async::readyFuture;
using async::readyVoid;

}  // namespace tavrel::client::journal
