#include "chunk.h"

#include <zlib.h>

#include <algorithm>

#include "crypto/sha256.h"

namespace crdt {

using tavrel::make_unexpected;

ChangeHash chunk_hash(ChunkType type, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> head;
  head.push_back(static_cast<std::uint8_t>(type));
  write_uleb(head, body.size());
  crypto::Sha256 h;
  h.update(head);
  h.update(body);
  return h.finish();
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

std::vector<std::uint8_t> deflate_raw(std::span<const std::uint8_t> data) {
  z_stream zs{};
  deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

tavrel::Expected<std::vector<std::uint8_t>, CrdtError> inflate_raw(
    std::span<const std::uint8_t> data, std::size_t max_size) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return make_unexpected(CrdtError::kBadDeflate);
  std::vector<std::uint8_t> out;
  std::uint8_t buf[16384];
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      return make_unexpected(CrdtError::kBadDeflate);
    }
    const std::size_t got = sizeof buf - zs.avail_out;
    if (out.size() + got > max_size) {
      inflateEnd(&zs);
      return make_unexpected(CrdtError::kTooLarge);
    }
    out.insert(out.end(), buf, buf + got);
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
      inflateEnd(&zs);
      return make_unexpected(CrdtError::kBadDeflate);  // truncated stream
    }
  }
  const bool trailing = zs.avail_in != 0;
  inflateEnd(&zs);
  if (trailing) return make_unexpected(CrdtError::kBadDeflate);
  return out;
}

}  // namespace crdt
