#include "crypto/blake2s.h"

#include <blake2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "crypto/wipe.h"

namespace crypto {
namespace {

// libb2 refuses only malformed parameters (an output size other than 1..32,
// a null input with a length); every call here passes fixed, valid ones, so
// a refusal is a programming fault and must not yield a wrong digest.
void check(int status) {
  if (status != 0) {
    std::fputs("blake2s: libb2 refused its parameters\n", stderr);
    std::abort();
  }
}

// A BLAKE2s state that wipes itself: the HMAC states hash key-derived pads.
class Blake2sState {
 public:
  Blake2sState() { check(blake2s_init(&state_, kBlake2sHashSize)); }
  ~Blake2sState() { wipe(std::span(reinterpret_cast<std::uint8_t*>(&state_), sizeof state_)); }
  Blake2sState(const Blake2sState&) = delete;
  Blake2sState& operator=(const Blake2sState&) = delete;

  void update(std::span<const std::uint8_t> data) {
    if (!data.empty()) check(blake2s_update(&state_, data.data(), data.size()));
  }
  void finish(std::span<std::uint8_t, kBlake2sHashSize> out) {
    check(blake2s_final(&state_, out.data(), out.size()));
  }

 private:
  blake2s_state state_;
};

}  // namespace

Blake2sDigest blake2s(std::span<const std::uint8_t> data) { return blake2s_concatenation({data}); }

Blake2sDigest blake2s_concatenation(std::initializer_list<std::span<const std::uint8_t>> parts) {
  Blake2sState state;
  for (const auto part : parts) state.update(part);
  Blake2sDigest digest;
  state.finish(digest);
  return digest;
}

void hmac_blake2s(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data,
                  std::span<std::uint8_t, kBlake2sHashSize> out) {
  // K' is the key zero-padded to one block, or its hash when it is longer.
  std::array<std::uint8_t, kBlake2sBlockSize> pad{};
  if (key.size() > kBlake2sBlockSize) {
    Blake2sState state;
    state.update(key);
    state.finish(std::span<std::uint8_t, kBlake2sHashSize>(pad.data(), kBlake2sHashSize));
  } else {
    std::copy(key.begin(), key.end(), pad.begin());
  }

  std::array<std::uint8_t, kBlake2sHashSize> inner{};
  for (auto& byte : pad) byte ^= 0x36;
  {
    Blake2sState state;
    state.update(pad);
    state.update(data);
    state.finish(inner);
  }
  // 0x36 ^ 0x5c turns the inner pad into the outer one.
  for (auto& byte : pad) byte ^= 0x36 ^ 0x5c;
  {
    Blake2sState state;
    state.update(pad);
    state.update(inner);
    // Written last, so `out` may alias the key or the data.
    state.finish(out);
  }
  wipe(pad);
  wipe(inner);
}

}  // namespace crypto
