// The record codec: the compact binary form of stored records and peer
// messages. No field names, framing or alignment:
//
//   unsigned integer, length, count  unsigned LEB128, least significant group
//                                    first; at most 5 bytes (32 bits) or 10
//                                    bytes (64 bits); always written shortest,
//                                    longer forms accepted on reading
//   signed integer                   zig-zag ((v << 1) ^ (v >> 63)), then LEB128
//   byte                             the byte itself
//   boolean                          0 or 1
//   fixed-size byte array            the bytes, no length
//   byte string, text                LEB128 length, then the bytes (UTF-8)
//   list                             LEB128 count, then the elements
//   optional value                   0, or 1 followed by the value
//   enumeration, tagged variant      LEB128 index, then the variant's fields
//   record, tuple                    the fields in declaration order
//
// This layout is frozen: vault records, generation records and peer
// messages are written in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "expected/expected.h"
#include "foundation/bytes.h"

namespace tavrel::core {

// Why a decode failed.
enum class CodecError : std::uint8_t {
  // The input ends inside a value, or a length or count announces more bytes
  // than remain.
  kEndOfInput,
  // A 64-bit LEB128 whose tenth byte is above 1, or a 32-bit one whose fifth
  // byte is above 15.
  kBadVarint,
  kBadBoolean,
  kBadUtf8,
  kBadOptionalTag,
  kBadEnumTag,
};

// The fixed English message of `error`; the view refers to static storage.
std::string_view codec_error_message(CodecError error);

// Appends values to a growable buffer. Writing never fails.
// Not thread-safe; one writer per thread.
class RecordWriter {
 public:
  void write_varint(std::uint64_t value);
  void write_zigzag(std::int64_t value);
  void write_byte(std::uint8_t value);
  void write_bool(bool value);
  // Appends the bytes raw, with no length (a fixed-size array).
  void write_fixed(ByteView bytes);
  void write_bytes8(std::span<const std::uint8_t, 8> bytes) { write_fixed(bytes); }
  void write_bytes16(std::span<const std::uint8_t, 16> bytes) { write_fixed(bytes); }
  void write_bytes32(std::span<const std::uint8_t, 32> bytes) { write_fixed(bytes); }
  // Appends the length, then the bytes.
  void write_byte_string(ByteView bytes);
  // Appends the UTF-8 length, then the bytes; REQUIRES: `text` is UTF-8.
  void write_string(std::string_view text);
  // Appends the presence tag of an optional value (the value follows when
  // `present`).
  void write_presence(bool present) { write_byte(present ? 1 : 0); }
  // Appends the index of an enumeration value or variant.
  void write_tag(std::uint64_t index) { write_varint(index); }

  const Bytes& bytes() const { return buffer_; }
  // Hands the buffer over; the writer is empty afterwards.
  Bytes take() { return std::move(buffer_); }

 private:
  Bytes buffer_;
};

// Reads values from a borrowed byte slice, advancing past what it reads.
// After a failure the position has no meaning. The slice must outlive the
// reader. Not thread-safe.
class RecordReader {
 public:
  explicit RecordReader(ByteView input) : input_(input) {}

  // An unsigned LEB128 of at most 10 bytes.
  Expected<std::uint64_t, CodecError> read_varint();
  // An unsigned LEB128 of at most 5 bytes holding a 32-bit value.
  Expected<std::uint32_t, CodecError> read_varint32();
  Expected<std::int64_t, CodecError> read_zigzag();
  Expected<std::uint8_t, CodecError> read_byte();
  Expected<bool, CodecError> read_bool();
  // Reads N raw bytes.
  template <std::size_t N>
  Expected<std::array<std::uint8_t, N>, CodecError> read_fixed() {
    std::array<std::uint8_t, N> out{};
    if (remaining() < N) return make_unexpected(CodecError::kEndOfInput);
    for (std::size_t i = 0; i < N; ++i) out[i] = input_[position_ + i];
    position_ += N;
    return out;
  }
  Expected<std::array<std::uint8_t, 32>, CodecError> read_bytes32() { return read_fixed<32>(); }
  // A length and that many bytes. Allocates nothing when fewer bytes remain
  // than announced.
  Expected<Bytes, CodecError> read_byte_vec();
  // A length and that many bytes of valid UTF-8.
  Expected<std::string, CodecError> read_string();
  // The presence tag of an optional value: true when a value follows.
  Expected<bool, CodecError> read_presence();
  // An enumeration or variant index, which must be below `variant_count`.
  Expected<std::uint64_t, CodecError> read_tag(std::uint64_t variant_count);
  // A list count. Fails with kEndOfInput when even one byte per element
  // cannot remain, so a forged count is refused before anything is reserved.
  Expected<std::uint64_t, CodecError> read_count();
  // The next (u32 number, 8 raw bytes) pair of a list whose count was read
  // before; `remaining` counts the elements still to come and is lowered by
  // one. Gives none once the list has no more elements.
  Expected<std::optional<std::pair<std::uint32_t, std::array<std::uint8_t, 8>>>, CodecError>
  read_generation_stamp(std::uint64_t& remaining);

  std::size_t remaining() const { return input_.size() - position_; }
  std::size_t position() const { return position_; }

 private:
  Expected<std::uint64_t, CodecError> read_leb128(int max_bytes);

  ByteView input_;
  std::size_t position_ = 0;
};

// Whether `bytes` are valid UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool is_valid_utf8(ByteView bytes);

// The bytes written in a hexadecimal text (two digits per byte, high digit
// first, either case); none for an odd length, a byte of 128 or above, or any
// other character. The empty text gives an empty result.
std::optional<Bytes> decode_hex(std::string_view text);

}  // namespace tavrel::core
