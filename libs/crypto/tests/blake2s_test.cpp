#include "crypto/blake2s.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_hex.h"

namespace crypto {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::to_hex;

// 0, 1, ..., 250, 0, 1, ...: not a multiple of the block size, so block
// boundaries fall on different values.
Bytes counting(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(i % 251);
  return out;
}

Bytes key_bytes(std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>((7 * i + 1) % 256);
  return out;
}

// Expected values: RFC 7693 Appendix B for "abc"; the others computed with
// an independent implementation (Python's hashlib.blake2s and hmac modules).
TEST(Blake2s, HashMatchesKnownDigests) {
  struct Case {
    const char* name;
    Bytes input;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", {}, "69217a3079908094e11121d042354a7c1f55b6482ca1a51e1b250dfd1ed0eef9"},
      {"abc", {'a', 'b', 'c'}, "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982"},
      {"one block", counting(64),
       "56f34e8b96557e90c1f24b52d0c89d51086acf1b00f634cf1dde9233b8eaaa3e"},
      {"block and a byte", counting(65),
       "1b53ee94aaf34e4b159d48de352c7f0661d0a40edff95a0b1639b4090e974472"},
      {"1000 bytes", counting(1000),
       "1c067a5e746fb0f6734efac9a8cdb0e11061f0077f255184365c690115392501"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_hex(blake2s(c.input)), c.digest);
  }
}

TEST(Blake2s, ConcatenationEqualsHashOfJoinedParts) {
  const Bytes input = counting(200);
  const auto whole = blake2s(input);
  const std::span<const std::uint8_t> all(input);
  // Every split point, including empty parts at either end and splits on
  // and off the 64-byte block boundaries.
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(blake2s_concatenation({all.first(cut), all.subspan(cut)}), whole);
  }
  EXPECT_EQ(blake2s_concatenation({all.first(10), {}, all.subspan(10, 100), all.subspan(110)}),
            whole);
  EXPECT_EQ(blake2s_concatenation({}), blake2s({}));
}

TEST(HmacBlake2s, MatchesIndependentImplementation) {
  struct Case {
    const char* name;
    std::size_t key_size;
    std::size_t data_size;
    const char* mac;
  };
  const Case cases[] = {
      {"empty key and data", 0, 0,
       "eaf4bb25938f4d20e72656bbbc7a9bf63c0c18537333c35bdb67db1402661acd"},
      {"32-byte key as in Noise", 32, 3,
       "29b1a6f58f67952588e32ae737adce4736cd9bc2258a1d38a0376d10147154a5"},
      {"key of exactly one block", 64, 64,
       "41fd4319f39844519e2ddabcd41f4757ac5a7dc1999704a24788e983d8f37f0e"},
      {"key one byte over a block is hashed", 65, 100,
       "c62f006fc6e65b62749adbbf5c033385a9ef95464e15439e6a2c59c764d3fe8e"},
      {"long key", 100, 1, "d8257829d2680e46b27a120bedfd33ac58a308f0b24003283c66ff9c0b385242"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes key = key_bytes(c.key_size);
    const Bytes data = counting(c.data_size);
    std::array<std::uint8_t, kBlake2sHashSize> mac{};
    hmac_blake2s(key, data, mac);
    EXPECT_EQ(to_hex(mac), c.mac);
  }
}

TEST(HmacBlake2s, OutputMayAliasKeyOrData) {
  const Bytes key = key_bytes(32);
  const Bytes data = counting(32);
  std::array<std::uint8_t, kBlake2sHashSize> expected{};
  hmac_blake2s(key, data, expected);

  Bytes in_key = key;
  hmac_blake2s(in_key, data, std::span<std::uint8_t, kBlake2sHashSize>(in_key.data(), 32));
  EXPECT_EQ(Bytes(expected.begin(), expected.end()), in_key);

  Bytes in_data = data;
  hmac_blake2s(key, in_data, std::span<std::uint8_t, kBlake2sHashSize>(in_data.data(), 32));
  EXPECT_EQ(Bytes(expected.begin(), expected.end()), in_data);
}

}  // namespace
}  // namespace crypto
