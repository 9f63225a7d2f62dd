// The AVX2 kernel: eight inputs at once, one per 32-bit lane of the 256-bit
// registers. Only reached when the CPU reports AVX2 (and so SSE4.1, which
// takes the inputs left over from a group of eight).
#include "blake3_kernel.h"

#ifdef TAVREL_BLAKE3_X86
#include <immintrin.h>

#define TAVREL_AVX2 __attribute__((target("avx2")))

namespace crypto::blake3_detail {
namespace {

constexpr std::size_t kLanes = 8;

TAVREL_AVX2 inline __m256i add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
TAVREL_AVX2 inline __m256i xor_(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
TAVREL_AVX2 inline __m256i set1(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }

// Rotations right by whole bytes are byte shuffles within each word.
TAVREL_AVX2 inline __m256i rotr16(__m256i x) {
  return _mm256_shuffle_epi8(
      x, _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2, 13, 12, 15, 14, 9, 8,
                         11, 10, 5, 4, 7, 6, 1, 0, 3, 2));
}
TAVREL_AVX2 inline __m256i rotr8(__m256i x) {
  return _mm256_shuffle_epi8(
      x, _mm256_set_epi8(12, 15, 14, 13, 8, 11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1, 12, 15, 14, 13, 8,
                         11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1));
}
TAVREL_AVX2 inline __m256i rotr12(__m256i x) {
  return _mm256_or_si256(_mm256_srli_epi32(x, 12), _mm256_slli_epi32(x, 20));
}
TAVREL_AVX2 inline __m256i rotr7(__m256i x) {
  return _mm256_or_si256(_mm256_srli_epi32(x, 7), _mm256_slli_epi32(x, 25));
}

TAVREL_AVX2 inline void g(__m256i& a, __m256i& b, __m256i& c, __m256i& d, __m256i x, __m256i y) {
  a = add(add(a, b), x);
  d = rotr16(xor_(d, a));
  c = add(c, d);
  b = rotr12(xor_(b, c));
  a = add(add(a, b), y);
  d = rotr8(xor_(d, a));
  c = add(c, d);
  b = rotr7(xor_(b, c));
}

TAVREL_AVX2 inline void rounds(__m256i v[16], const __m256i m[16]) {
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

// Transposes the 8x8 matrix of words held in x[0..7] (row i in x[i]).
TAVREL_AVX2 inline void transpose(__m256i x[8]) {
  const __m256i t0 = _mm256_unpacklo_epi32(x[0], x[1]);
  const __m256i t1 = _mm256_unpackhi_epi32(x[0], x[1]);
  const __m256i t2 = _mm256_unpacklo_epi32(x[2], x[3]);
  const __m256i t3 = _mm256_unpackhi_epi32(x[2], x[3]);
  const __m256i t4 = _mm256_unpacklo_epi32(x[4], x[5]);
  const __m256i t5 = _mm256_unpackhi_epi32(x[4], x[5]);
  const __m256i t6 = _mm256_unpacklo_epi32(x[6], x[7]);
  const __m256i t7 = _mm256_unpackhi_epi32(x[6], x[7]);
  // u_k: words k and k + 4 of rows 0-3 (u0-u3) or rows 4-7 (u4-u7).
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
  const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
  const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
  const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
  const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
  x[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
  x[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
  x[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
  x[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
  x[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
  x[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
  x[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
  x[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// m[j] gets word j of block `b` of each input (little-endian loads).
TAVREL_AVX2 inline void load_message(const std::uint8_t* const* inputs, std::size_t b,
                                     __m256i m[16]) {
  for (std::size_t half = 0; half < 2; ++half) {
    __m256i* rows = m + 8 * half;
    for (std::size_t i = 0; i < kLanes; ++i) {
      rows[i] = _mm256_loadu_si256(
          reinterpret_cast<const __m256i*>(inputs[i] + b * kBlockLen + 32 * half));
    }
    transpose(rows);
  }
}

TAVREL_AVX2 void hash8(const std::uint8_t* const* inputs, std::size_t blocks,
                       const std::uint32_t key[8], std::uint64_t counter, bool increment_counter,
                       std::uint8_t flags, std::uint8_t flags_start, std::uint8_t flags_end,
                       std::uint8_t* out) {
  __m256i h[8];
  for (int j = 0; j < 8; ++j) h[j] = set1(key[j]);
  std::uint32_t lo[kLanes], hi[kLanes];
  for (std::size_t i = 0; i < kLanes; ++i) {
    const std::uint64_t c = counter + (increment_counter ? i : 0);
    lo[i] = static_cast<std::uint32_t>(c);
    hi[i] = static_cast<std::uint32_t>(c >> 32);
  }
  const __m256i counter_lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo));
  const __m256i counter_hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi));
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint8_t block_flags = flags;
    if (b == 0) block_flags |= flags_start;
    if (b + 1 == blocks) block_flags |= flags_end;
    __m256i m[16];
    load_message(inputs, b, m);
    __m256i v[16] = {h[0],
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
  // Back to one row of eight words per input.
  transpose(h);
  for (std::size_t i = 0; i < kLanes; ++i) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i), h[i]);
  }
}

}  // namespace

TAVREL_AVX2 void hash_many_avx2(const std::uint8_t* const* inputs, std::size_t count,
                                std::size_t blocks, const std::uint32_t key[8],
                                std::uint64_t counter, bool increment_counter, std::uint8_t flags,
                                std::uint8_t flags_start, std::uint8_t flags_end,
                                std::uint8_t* out) {
  for (; count >= kLanes; count -= kLanes) {
    hash8(inputs, blocks, key, counter, increment_counter, flags, flags_start, flags_end, out);
    inputs += kLanes;
    out += kLanes * kOutLen;
    if (increment_counter) counter += kLanes;
  }
  hash_many_sse41(inputs, count, blocks, key, counter, increment_counter, flags, flags_start,
                  flags_end, out);
}

}  // namespace crypto::blake3_detail

#endif  // TAVREL_BLAKE3_X86
