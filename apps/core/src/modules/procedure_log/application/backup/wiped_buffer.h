#pragma once

#include <span>
#include <string>

#include "crypto/wipe.h"
#include "foundation/bytes.h"

namespace tavrel::core::procedure_log {

// Zeroes the whole storage of a buffer that held backup bytes or a password
// (its capacity included, so nothing of it stays in freed memory) and
// empties it. Cannot fail.
inline void wipe_buffer(Bytes& bytes) {
  if (bytes.capacity() > 0) crypto::wipe(std::span(bytes.data(), bytes.capacity()));
  bytes.clear();
}
inline void wipe_buffer(std::string& text) {
  crypto::wipe(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.capacity()));
  text.clear();
}

}  // namespace tavrel::core::procedure_log
