#include "chunk.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>

#include "chunk_sha256.h"

namespace crdt {

using tavrel::make_unexpected;

ChangeHash chunk_hash(ChunkType type, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> head;
  head.push_back(static_cast<std::uint8_t>(type));
  write_uleb(head, body.size());
  return chunk_sha256(head, body);
}

std::vector<std::uint8_t> write_chunk(ChunkType type, std::span<const std::uint8_t> body,
                                      ChangeHash* hash_out) {
  const ChangeHash hash = chunk_hash(type, body);
  if (hash_out) *hash_out = hash;
  std::vector<std::uint8_t> out;
  out.reserve(body.size() + 18);
  write_bytes(out, kChunkMagic);
  write_bytes(out, std::span(hash).first(4));
  out.push_back(static_cast<std::uint8_t>(type));
  write_uleb(out, body.size());
  write_bytes(out, body);
  return out;
}

tavrel::Expected<Chunk, CrdtError> read_chunk(ByteReader& r) {
  auto magic = r.bytes(4);
  if (!magic) return make_unexpected(magic.error());
  if (!std::equal(magic->begin(), magic->end(), kChunkMagic.begin()))
    return make_unexpected(CrdtError::kBadMagic);
  auto sum = r.bytes(4);
  if (!sum) return make_unexpected(sum.error());
  auto type = r.byte();
  if (!type) return make_unexpected(type.error());
  if (*type > 2) return make_unexpected(CrdtError::kUnknownChunkType);
  auto body = r.prefixed_bytes();
  if (!body) return make_unexpected(body.error());
  Chunk c;
  c.type = static_cast<ChunkType>(*type);
  std::copy(sum->begin(), sum->end(), c.checksum.begin());
  c.body = *body;
  if (c.type != ChunkType::kCompressedChange) {
    const ChangeHash h = chunk_hash(c.type, c.body);
    if (!std::equal(c.checksum.begin(), c.checksum.end(), h.begin()))
      return make_unexpected(CrdtError::kBadChecksum);
  }
  return c;
}

namespace {

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The fastest level: on the engine's columns (runs of small integers, keys
// and values that repeat) it also gives the smallest output of the levels
// below the slow near-optimal ones.
constexpr int kDeflateLevel = 1;

// One compressor and decompressor per thread, kept: their tables cost more
// to set up than a small column costs to compress.
libdeflate_compressor& compressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
      libdeflate_alloc_compressor(kDeflateLevel));
  if (!c) throw std::bad_alloc();
  return *c;
}

libdeflate_decompressor& decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(
      libdeflate_alloc_decompressor());
  if (!d) throw std::bad_alloc();
  return *d;
}

// DEFLATE expands at most about 1032 times (a 258-byte match in at most two
// bits): no valid stream of `n` bytes inflates beyond this.
std::size_t inflate_limit(std::size_t n, std::size_t max_size) {
  const std::size_t bound = n > (max_size - 1024) / 1040 ? max_size : n * 1040 + 1024;
  return std::min(bound, max_size);
}

}  // namespace

std::vector<std::uint8_t> deflate_raw(std::span<const std::uint8_t> data) {
  libdeflate_compressor& c = compressor();
  // Into a kept buffer that is never cleared, then only the output copied:
  // a new buffer of the bound's size cost more to clear than to fill.
  thread_local std::unique_ptr<std::uint8_t[]> scratch;
  thread_local std::size_t scratch_size = 0;
  const std::size_t bound = libdeflate_deflate_compress_bound(&c, data.size());
  if (bound > scratch_size) {
    scratch.reset(new std::uint8_t[bound]);
    scratch_size = bound;
  }
  const std::size_t n =
      libdeflate_deflate_compress(&c, data.data(), data.size(), scratch.get(), bound);
  return std::vector<std::uint8_t>(scratch.get(), scratch.get() + n);
}

// The inflated size is not stored: inflate into a guess and retry with a
// larger buffer while the output does not fit, up to what the input can
// hold and `max_size`.
tavrel::Expected<std::vector<std::uint8_t>, CrdtError> inflate_raw(
    std::span<const std::uint8_t> data, std::size_t max_size) {
  libdeflate_decompressor& d = decompressor();
  const std::size_t limit = inflate_limit(data.size(), max_size);
  std::size_t room = std::min(limit, std::max<std::size_t>(data.size() * 8, 4096));
  std::vector<std::uint8_t> out;
  for (;;) {
    out.resize(room);
    std::size_t used_in = 0, used_out = 0;
    const libdeflate_result r = libdeflate_deflate_decompress_ex(
        &d, data.data(), data.size(), out.data(), out.size(), &used_in, &used_out);
    if (r == LIBDEFLATE_SUCCESS) {
      // Bytes after the final block are refused: a stream has one length.
      if (used_in != data.size()) return make_unexpected(CrdtError::kBadDeflate);
      out.resize(used_out);
      return out;
    }
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE) return make_unexpected(CrdtError::kBadDeflate);
    if (room >= limit)
      return make_unexpected(limit == max_size ? CrdtError::kTooLarge : CrdtError::kBadDeflate);
    room = room > limit / 8 ? limit : room * 8;
  }
}

}  // namespace crdt
