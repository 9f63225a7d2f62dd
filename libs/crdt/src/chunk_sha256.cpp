#include "chunk_sha256.h"

#include <algorithm>
#include <cstring>

#include "crypto/sha256.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define CRDT_SHA_X86 1
#endif

namespace crdt {

namespace {

#ifdef CRDT_SHA_X86

alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Runs the compression function over `blocks` 64-byte blocks. The state is
// kept as the instructions want it: ABEF and CDGH.
__attribute__((target("sha,ssse3,sse4.1"))) void compress_blocks(__m128i& abef, __m128i& cdgh,
                                                                 const std::uint8_t* data,
                                                                 std::size_t blocks) {
  const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i s0 = abef, s1 = cdgh;
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i save0 = s0, save1 = s1;
    __m128i w[4];
    // Four rounds per group; the message schedule runs three groups ahead
    // (msg1) and one group ahead (msg2) of the rounds.
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      __m128i& cur = w[g & 3];
      if (g < 4)
        cur = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)),
                               swap);
      __m128i msg =
          _mm_add_epi32(cur, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      if (g >= 3 && g <= 14) {
        __m128i& next = w[(g + 1) & 3];
        next = _mm_add_epi32(next, _mm_alignr_epi8(cur, w[(g + 3) & 3], 4));
        next = _mm_sha256msg2_epu32(next, cur);
      }
      msg = _mm_shuffle_epi32(msg, 0x0e);
      s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
      if (g >= 1 && g <= 12) w[(g + 3) & 3] = _mm_sha256msg1_epu32(w[(g + 3) & 3], cur);
    }
    s0 = _mm_add_epi32(s0, save0);
    s1 = _mm_add_epi32(s1, save1);
  }
  abef = s0;
  cdgh = s1;
}

__attribute__((target("sha,ssse3,sse4.1"))) ChangeHash instructions_digest(
    std::span<const std::uint8_t> head, std::span<const std::uint8_t> body) {
  // The initial state H0..H7, as ABEF and CDGH.
  __m128i abef = _mm_set_epi32(0x6a09e667, 0xbb67ae85, 0x510e527f, 0x9b05688c);
  __m128i cdgh = _mm_set_epi32(0x3c6ef372, 0xa54ff53a, 0x1f83d9ab, 0x5be0cd19);
  const std::uint64_t total = head.size() + body.size();
  // Whole blocks are hashed where they lie; a block split between the two
  // parts, and the tail, go through `block`.
  std::uint8_t block[128];
  std::size_t filled = 0;
  for (const std::span<const std::uint8_t> part : {head, body}) {
    const std::uint8_t* p = part.data();
    std::size_t n = part.size();
    if (filled) {
      const std::size_t take = std::min(n, 64 - filled);
      if (take) std::memcpy(block + filled, p, take);
      filled += take;
      p += take;
      n -= take;
      if (filled < 64) continue;
      compress_blocks(abef, cdgh, block, 1);
      filled = 0;
    }
    const std::size_t whole = n / 64;
    compress_blocks(abef, cdgh, p, whole);
    p += whole * 64;
    n -= whole * 64;
    if (n) std::memcpy(block, p, n);
    filled = n;
  }
  // Padding: 0x80, zeros, then the bit length (big-endian) at the end of
  // the last block.
  block[filled++] = 0x80;
  const std::size_t padded = filled <= 56 ? 64 : 128;
  std::memset(block + filled, 0, padded - filled);
  const std::uint64_t bits = total * 8;
  for (int i = 0; i < 8; ++i) block[padded - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  compress_blocks(abef, cdgh, block, padded / 64);
  // Back to H0..H7, big-endian.
  alignas(16) std::uint32_t out[8];
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
  _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_blend_epi16(feba, dchg, 0xf0));
  _mm_store_si128(reinterpret_cast<__m128i*>(out + 4), _mm_alignr_epi8(dchg, feba, 8));
  ChangeHash digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(out[i] >> (24 - 8 * j));
  return digest;
}

Sha256Engine detect_engine() {
  CpuidFeatures cpu;
  unsigned a = 0, b = 0, c = 0, d = 0;
  cpu.max_leaf = __get_cpuid_max(0, nullptr);
  if (cpu.max_leaf >= 1) {
    __cpuid(1, a, b, c, d);
    cpu.leaf1_ecx = c;
  }
  if (cpu.max_leaf >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    cpu.leaf7_ebx = b;
  }
  return sha_instructions_usable(cpu) ? Sha256Engine::kInstructions : Sha256Engine::kPortable;
}

#else

Sha256Engine detect_engine() { return Sha256Engine::kPortable; }

#endif

}  // namespace

bool sha_instructions_usable(const CpuidFeatures& cpu) {
  constexpr std::uint32_t kSsse3 = 1u << 9, kSse41 = 1u << 19, kSha = 1u << 29;
  return cpu.max_leaf >= 7 && (cpu.leaf1_ecx & kSsse3) && (cpu.leaf1_ecx & kSse41) &&
         (cpu.leaf7_ebx & kSha);
}

Sha256Engine chunk_sha256_engine() {
  static const Sha256Engine engine = detect_engine();
  return engine;
}

ChangeHash chunk_sha256_on(Sha256Engine engine, std::span<const std::uint8_t> head,
                           std::span<const std::uint8_t> body) {
#ifdef CRDT_SHA_X86
  // Never runs the instructions on a processor without them.
  if (engine == Sha256Engine::kInstructions && chunk_sha256_engine() == Sha256Engine::kInstructions)
    return instructions_digest(head, body);
#else
  (void)engine;
#endif
  crypto::Sha256 h;
  h.update(head);
  h.update(body);
  return h.finish();
}

ChangeHash chunk_sha256(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body) {
  return chunk_sha256_on(chunk_sha256_engine(), head, body);
}

}  // namespace crdt
