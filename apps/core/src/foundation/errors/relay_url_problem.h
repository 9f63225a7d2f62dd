#pragma once

#include <cstdint>

namespace tavrel::core {

// What the relay-address check found wrong with an address.
enum class RelayUrlProblem : std::uint8_t {
  // The address cannot be read.
  kUnreadable,
  // Its scheme is not one of ws, wss, http and https.
  kUnsupportedScheme,
  // ws or http on a host that is not local.
  kInsecure,
};

}  // namespace tavrel::core
