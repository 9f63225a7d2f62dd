// The SSE4.1 kernel: four inputs at once, one per 32-bit lane of the 128-bit
// registers. Only reached when the CPU reports SSE4.1; the inputs left over
// from a group of four go to the portable kernel.
#include "blake3_kernel.h"

#ifdef TAVREL_BLAKE3_X86
#include <immintrin.h>

#define TAVREL_SSE41 __attribute__((target("sse4.1")))

namespace crypto::blake3_detail {
namespace {

constexpr std::size_t kLanes = 4;

TAVREL_SSE41 inline __m128i add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
TAVREL_SSE41 inline __m128i xor_(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
TAVREL_SSE41 inline __m128i set1(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }

// Rotations right by whole bytes are byte shuffles within each word.
TAVREL_SSE41 inline __m128i rotr16(__m128i x) {
  return _mm_shuffle_epi8(x, _mm_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2));
}
TAVREL_SSE41 inline __m128i rotr8(__m128i x) {
  return _mm_shuffle_epi8(x, _mm_set_epi8(12, 15, 14, 13, 8, 11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1));
}
TAVREL_SSE41 inline __m128i rotr12(__m128i x) {
  return _mm_or_si128(_mm_srli_epi32(x, 12), _mm_slli_epi32(x, 20));
}
TAVREL_SSE41 inline __m128i rotr7(__m128i x) {
  return _mm_or_si128(_mm_srli_epi32(x, 7), _mm_slli_epi32(x, 25));
}

TAVREL_SSE41 inline void g(__m128i& a, __m128i& b, __m128i& c, __m128i& d, __m128i x, __m128i y) {
  a = add(add(a, b), x);
  d = rotr16(xor_(d, a));
  c = add(c, d);
  b = rotr12(xor_(b, c));
  a = add(add(a, b), y);
  d = rotr8(xor_(d, a));
  c = add(c, d);
  b = rotr7(xor_(b, c));
}

TAVREL_SSE41 inline void rounds(__m128i v[16], const __m128i m[16]) {
  for (int r = 0; r < kRounds; ++r) {
    const auto& s = kSchedule[r];
    g(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    g(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    g(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    g(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    g(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    g(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    g(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    g(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
  }
}

// Transposes the 4x4 matrix of words held in x[0..3] (row i in x[i]).
TAVREL_SSE41 inline void transpose(__m128i x[4]) {
  const __m128i t0 = _mm_unpacklo_epi32(x[0], x[1]);
  const __m128i t1 = _mm_unpackhi_epi32(x[0], x[1]);
  const __m128i t2 = _mm_unpacklo_epi32(x[2], x[3]);
  const __m128i t3 = _mm_unpackhi_epi32(x[2], x[3]);
  x[0] = _mm_unpacklo_epi64(t0, t2);
  x[1] = _mm_unpackhi_epi64(t0, t2);
  x[2] = _mm_unpacklo_epi64(t1, t3);
  x[3] = _mm_unpackhi_epi64(t1, t3);
}

// m[j] gets word j of block `b` of each input (little-endian loads).
TAVREL_SSE41 inline void load_message(const std::uint8_t* const* inputs, std::size_t b,
                                      __m128i m[16]) {
  for (std::size_t quarter = 0; quarter < 4; ++quarter) {
    __m128i* rows = m + 4 * quarter;
    for (std::size_t i = 0; i < kLanes; ++i) {
      rows[i] = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(inputs[i] + b * kBlockLen + 16 * quarter));
    }
    transpose(rows);
  }
}

TAVREL_SSE41 void hash4(const std::uint8_t* const* inputs, std::size_t blocks,
                        const std::uint32_t key[8], std::uint64_t counter, bool increment_counter,
                        std::uint8_t flags, std::uint8_t flags_start, std::uint8_t flags_end,
                        std::uint8_t* out) {
  __m128i h[8];
  for (int j = 0; j < 8; ++j) h[j] = set1(key[j]);
  std::uint32_t lo[kLanes], hi[kLanes];
  for (std::size_t i = 0; i < kLanes; ++i) {
    const std::uint64_t c = counter + (increment_counter ? i : 0);
    lo[i] = static_cast<std::uint32_t>(c);
    hi[i] = static_cast<std::uint32_t>(c >> 32);
  }
  const __m128i counter_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo));
  const __m128i counter_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi));
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint8_t block_flags = flags;
    if (b == 0) block_flags |= flags_start;
    if (b + 1 == blocks) block_flags |= flags_end;
    __m128i m[16];
    load_message(inputs, b, m);
    __m128i v[16] = {h[0],
                     h[1],
                     h[2],
                     h[3],
                     h[4],
                     h[5],
                     h[6],
                     h[7],
                     set1(kIv[0]),
                     set1(kIv[1]),
                     set1(kIv[2]),
                     set1(kIv[3]),
                     counter_lo,
                     counter_hi,
                     set1(kBlockLen),
                     set1(block_flags)};
    rounds(v, m);
    for (int j = 0; j < 8; ++j) h[j] = xor_(v[j], v[j + 8]);
  }
  // Back to rows: h[0..3] hold words 0-3 of each input, h[4..7] words 4-7.
  transpose(h);
  transpose(h + 4);
  for (std::size_t i = 0; i < kLanes; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * i), h[i]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * i + 16), h[4 + i]);
  }
}

}  // namespace

TAVREL_SSE41 void hash_many_sse41(const std::uint8_t* const* inputs, std::size_t count,
                                  std::size_t blocks, const std::uint32_t key[8],
                                  std::uint64_t counter, bool increment_counter, std::uint8_t flags,
                                  std::uint8_t flags_start, std::uint8_t flags_end,
                                  std::uint8_t* out) {
  for (; count >= kLanes; count -= kLanes) {
    hash4(inputs, blocks, key, counter, increment_counter, flags, flags_start, flags_end, out);
    inputs += kLanes;
    out += kLanes * kOutLen;
    if (increment_counter) counter += kLanes;
  }
  hash_many_portable(inputs, count, blocks, key, counter, increment_counter, flags, flags_start,
                     flags_end, out);
}

}  // namespace crypto::blake3_detail

#endif  // TAVREL_BLAKE3_X86
