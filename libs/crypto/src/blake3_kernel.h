// The BLAKE3 compression function and its multi-input kernels, shared by the
// hasher and its tests.
//
// A kernel hashes several equal-length inputs at once (whole chunks, or the
// pairs of chaining values of parent nodes), one input per SIMD lane. The
// portable kernel runs everywhere; the SSE4.1 and AVX2 kernels live in their
// own translation units, compiled with target attributes, and are chosen at
// run time from the CPU's features.
//
// Thread rules: the functions are pure; the backend selection is atomic and
// is meant to be changed only by tests, before hashing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The SIMD kernels exist on x86 only; elsewhere the portable one is used.
#if defined(__x86_64__) || defined(__i386__)
#define TAVREL_BLAKE3_X86 1
#endif

namespace crypto::blake3_detail {

inline constexpr std::size_t kBlockLen = 64;
inline constexpr std::size_t kChunkLen = 1024;
inline constexpr std::size_t kBlocksPerChunk = kChunkLen / kBlockLen;
inline constexpr std::size_t kKeyLen = 32;
inline constexpr std::size_t kOutLen = 32;
inline constexpr int kRounds = 7;

// Domain flags of the compression function (fixed by the algorithm).
inline constexpr std::uint8_t kChunkStart = 1 << 0;
inline constexpr std::uint8_t kChunkEnd = 1 << 1;
inline constexpr std::uint8_t kParent = 1 << 2;
inline constexpr std::uint8_t kRoot = 1 << 3;
inline constexpr std::uint8_t kKeyedHash = 1 << 4;
inline constexpr std::uint8_t kDeriveKeyContext = 1 << 5;
inline constexpr std::uint8_t kDeriveKeyMaterial = 1 << 6;

// The initial chaining value of the unkeyed modes (the SHA-256 IV).
inline constexpr std::array<std::uint32_t, 8> kIv = {
    0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// The message word permutation applied between rounds.
inline constexpr std::array<std::uint8_t, 16> kPermutation = {2, 6,  3,  10, 7, 0,  4,  13,
                                                              1, 11, 12, 5,  9, 14, 15, 8};

// kSchedule[r][i] is the index of the original message word that round r
// reads at position i: round 0 reads the words in order and each later round
// reads the previous round's words through the permutation.
inline constexpr std::array<std::array<std::uint8_t, 16>, kRounds> kSchedule = [] {
  std::array<std::array<std::uint8_t, 16>, kRounds> schedule{};
  for (std::uint8_t i = 0; i < 16; ++i) schedule[0][i] = i;
  for (int r = 1; r < kRounds; ++r) {
    for (int i = 0; i < 16; ++i) schedule[r][i] = schedule[r - 1][kPermutation[i]];
  }
  return schedule;
}();

inline std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void store_le32(std::uint8_t* p, std::uint32_t w) {
  p[0] = static_cast<std::uint8_t>(w);
  p[1] = static_cast<std::uint8_t>(w >> 8);
  p[2] = static_cast<std::uint8_t>(w >> 16);
  p[3] = static_cast<std::uint8_t>(w >> 24);
}

// Compresses one block into the chaining value `cv` (the first half of the
// output). `block` holds 64 bytes; bytes past `block_len` must be zero.
void compress_in_place(std::uint32_t cv[8], const std::uint8_t block[kBlockLen],
                       std::uint8_t block_len, std::uint64_t counter, std::uint8_t flags);

// Compresses one block and writes the full 64-byte output (both halves),
// as the extendable output of the root node needs.
void compress_xof(const std::uint32_t cv[8], const std::uint8_t block[kBlockLen],
                  std::uint8_t block_len, std::uint64_t counter, std::uint8_t flags,
                  std::uint8_t out[kBlockLen]);

// Hashes `count` inputs of `blocks` whole 64-byte blocks each, all starting
// from the chaining value `key`, and writes each input's 32-byte chaining
// value to out + 32 * i. Input i uses the counter `counter + i` when
// `increment_counter` (chunks) or `counter` itself (parents). Every block
// gets `flags`; the first also `flags_start`, the last also `flags_end`.
// REQUIRES: blocks >= 1; inputs[i] readable for blocks * 64 bytes.
using HashManyFn = void (*)(const std::uint8_t* const* inputs, std::size_t count,
                            std::size_t blocks, const std::uint32_t key[8], std::uint64_t counter,
                            bool increment_counter, std::uint8_t flags, std::uint8_t flags_start,
                            std::uint8_t flags_end, std::uint8_t* out);

void hash_many_portable(const std::uint8_t* const* inputs, std::size_t count, std::size_t blocks,
                        const std::uint32_t key[8], std::uint64_t counter, bool increment_counter,
                        std::uint8_t flags, std::uint8_t flags_start, std::uint8_t flags_end,
                        std::uint8_t* out);
#ifdef TAVREL_BLAKE3_X86
void hash_many_sse41(const std::uint8_t* const* inputs, std::size_t count, std::size_t blocks,
                     const std::uint32_t key[8], std::uint64_t counter, bool increment_counter,
                     std::uint8_t flags, std::uint8_t flags_start, std::uint8_t flags_end,
                     std::uint8_t* out);
void hash_many_avx2(const std::uint8_t* const* inputs, std::size_t count, std::size_t blocks,
                    const std::uint32_t key[8], std::uint64_t counter, bool increment_counter,
                    std::uint8_t flags, std::uint8_t flags_start, std::uint8_t flags_end,
                    std::uint8_t* out);
#endif

enum class Backend { kPortable, kSse41, kAvx2 };

// Whether this CPU can run the backend's kernel.
bool backend_supported(Backend backend);

// The kernel in use: the widest supported one unless a test chose another.
HashManyFn active_hash_many();

// Makes every later hash use `backend`; returns false (and changes nothing)
// when the CPU cannot run it. For tests that check each kernel.
bool select_backend(Backend backend);

}  // namespace crypto::blake3_detail
