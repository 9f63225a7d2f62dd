// The wiping of the secret arguments of a vault operation: the caller's
// buffers are zeroed when the operation returns, on every path.
//
// Thread rules: one guard per call, on the calling thread; the guarded
// buffers must outlive it (they are the operation's own parameters).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "crypto/wipe.h"
#include "foundation/bytes.h"

namespace tavrel::core::vault {

// Zeroes every byte of `text` (its length is kept).
inline void wipe_argument(std::string& text) {
  ::crypto::wipe(
      std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
}

// Zeroes every byte of `bytes` (its length is kept).
inline void wipe_argument(Bytes& bytes) { ::crypto::wipe(std::span<std::uint8_t>(bytes)); }

// Borrows the buffers given to it and zeroes them when it goes away.
template <class... Buffers>
class WipeOnReturn {
 public:
  explicit WipeOnReturn(Buffers&... buffers) : buffers_(buffers...) {}
  WipeOnReturn(const WipeOnReturn&) = delete;
  WipeOnReturn& operator=(const WipeOnReturn&) = delete;
  ~WipeOnReturn() {
    std::apply([](auto&... buffer) { (wipe_argument(buffer), ...); }, buffers_);
  }

 private:
  std::tuple<Buffers&...> buffers_;
};

}  // namespace tavrel::core::vault
