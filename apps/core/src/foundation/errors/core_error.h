#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/errors/core_error_code.h"

namespace tavrel::core {

// The one error record a failing core operation returns to the user
// interface. `attempts_left` is present only with wrongPin,
// `retry_after_secs` only with lockedOut; `detail` is an English diagnostic
// text, present only where the conversion that built it says so.
// Plain value type; no shared state.
struct CoreError {
  CoreErrorCode code = CoreErrorCode::internal;
  std::optional<std::uint32_t> attempts_left;
  std::optional<std::uint32_t> retry_after_secs;
  std::optional<std::string> detail;

  friend bool operator==(const CoreError&, const CoreError&) = default;
};

// A CoreError of `code` with no counters and no detail.
CoreError core_error(CoreErrorCode code);

// A CoreError of `code` with `detail` and no counters.
CoreError core_error(CoreErrorCode code, std::string detail);

// The error of an operation called before the core state exists: code
// notInitialized and nothing else.
CoreError not_initialized_error();

}  // namespace tavrel::core
