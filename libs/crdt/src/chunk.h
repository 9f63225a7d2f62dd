// The chunk container every stored or sent unit of the binary formats uses:
//
//   magic (85 6f 4a 83) | checksum (4) | type (1) | length (uleb) | body
//
// The checksum is the first four bytes of SHA-256 over type, length and
// body; the SHA-256 itself is a change chunk's hash. A compressed change
// chunk (type 2) carries the DEFLATE of a change chunk's body, and its
// checksum is that of the uncompressed change chunk. All values frozen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "crdt/crdt_error.h"
#include "crdt/ids.h"
#include "expected/expected.h"
#include "leb128.h"

namespace crdt {

inline constexpr std::array<std::uint8_t, 4> kChunkMagic{0x85, 0x6f, 0x4a, 0x83};

enum class ChunkType : std::uint8_t { kDocument = 0, kChange = 1, kCompressedChange = 2 };

// Inflated data beyond this size is refused (a forged stream cannot make
// the engine allocate more).
inline constexpr std::size_t kMaxInflatedSize = std::size_t{1} << 28;

struct Chunk {
  ChunkType type = ChunkType::kDocument;
  std::array<std::uint8_t, 4> checksum{};
  std::span<const std::uint8_t> body;  // borrowed from the reader's data
};

// Reads one chunk header and body from `r`, checking the magic bytes and,
// for document and change chunks, the checksum. Errors: kBadMagic,
// kTruncated, kUnknownChunkType, kBadChecksum, LEB errors.
tavrel::Expected<Chunk, CrdtError> read_chunk(ByteReader& r);

// SHA-256 over type, uleb length and body.
ChangeHash chunk_hash(ChunkType type, std::span<const std::uint8_t> body);

// The whole chunk: header (with checksum) and body.
// `hash`, when given, receives the chunk's SHA-256 (of which the checksum
// is the first 4 bytes: a change chunk's hash comes at no extra cost).
std::vector<std::uint8_t> write_chunk(ChunkType type, std::span<const std::uint8_t> body,
                                      ChangeHash* hash = nullptr);

// Raw DEFLATE (no zlib header), as the formats use it, whole buffers at a
// time (libdeflate).
std::vector<std::uint8_t> deflate_raw(std::span<const std::uint8_t> data);
// Errors: kBadDeflate (corrupt or truncated stream), kTooLarge.
tavrel::Expected<std::vector<std::uint8_t>, CrdtError> inflate_raw(
    std::span<const std::uint8_t> data, std::size_t max_size = kMaxInflatedSize);

}  // namespace crdt
