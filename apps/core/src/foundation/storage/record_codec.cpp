#include "foundation/storage/record_codec.h"

#include <algorithm>
#include <string_view>

#include "tavrel_shared/text/utf8.h"

namespace tavrel::core {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view codec_error_message(CodecError error) {
  switch (error) {
    case CodecError::kEndOfInput:
      return "unexpected end of input";
    case CodecError::kBadVarint:
      return "bad variable-length integer";
    case CodecError::kBadBoolean:
      return "bad boolean";
    case CodecError::kBadUtf8:
      return "bad UTF-8";
    case CodecError::kBadOptionalTag:
      return "bad optional tag";
    case CodecError::kBadEnumTag:
      return "bad enumeration tag";
  }
  return "unexpected end of input";
}

void RecordWriter::write_varint(std::uint64_t value) {
  while (value >= 0x80) {
    buffer_.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  buffer_.push_back(static_cast<std::uint8_t>(value));
}

void RecordWriter::write_zigzag(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  // The arithmetic shift spreads the sign bit; done on the unsigned bits so
  // that no signed overflow can occur.
  const std::uint64_t sign = value < 0 ? ~std::uint64_t{0} : 0;
  write_varint((bits << 1) ^ sign);
}

void RecordWriter::write_byte(std::uint8_t value) { buffer_.push_back(value); }

void RecordWriter::write_bool(bool value) { buffer_.push_back(value ? 1 : 0); }

void RecordWriter::write_fixed(ByteView bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::write_byte_string(ByteView bytes) {
  write_varint(bytes.size());
  write_fixed(bytes);
}

void RecordWriter::write_string(std::string_view text) { write_byte_string(text_bytes(text)); }

Expected<std::uint64_t, CodecError> RecordReader::read_leb128(int max_bytes) {
  std::uint64_t value = 0;
  for (int index = 0; index < max_bytes; ++index) {
    if (position_ >= input_.size()) return make_unexpected(CodecError::kEndOfInput);
    const std::uint8_t byte = input_[position_++];
    if (index == max_bytes - 1) {
      // The last allowed byte holds only the top bits: bit 63 for 64-bit
      // values, bits 28 to 31 for 32-bit ones.
      const std::uint8_t limit = max_bytes == 10 ? 1 : 15;
      if (byte > limit) return make_unexpected(CodecError::kBadVarint);
    }
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * index);
    if ((byte & 0x80) == 0) return value;
  }
  return make_unexpected(CodecError::kBadVarint);
}

Expected<std::uint64_t, CodecError> RecordReader::read_varint() { return read_leb128(10); }

Expected<std::uint32_t, CodecError> RecordReader::read_varint32() {
  auto value = read_leb128(5);
  if (!value) return make_unexpected(value.error());
  return static_cast<std::uint32_t>(*value);
}

Expected<std::int64_t, CodecError> RecordReader::read_zigzag() {
  auto raw = read_varint();
  if (!raw) return make_unexpected(raw.error());
  const std::uint64_t bits = (*raw >> 1) ^ (~(*raw & 1) + 1);
  return static_cast<std::int64_t>(bits);
}

Expected<std::uint8_t, CodecError> RecordReader::read_byte() {
  if (position_ >= input_.size()) return make_unexpected(CodecError::kEndOfInput);
  return input_[position_++];
}

Expected<bool, CodecError> RecordReader::read_bool() {
  auto byte = read_byte();
  if (!byte) return make_unexpected(byte.error());
  if (*byte > 1) return make_unexpected(CodecError::kBadBoolean);
  return *byte == 1;
}

Expected<Bytes, CodecError> RecordReader::read_byte_vec() {
  auto length = read_varint();
  if (!length) return make_unexpected(length.error());
  // A length past the end fails before anything is reserved, so a forged
  // length allocates nothing; a real one is copied in one piece.
  if (*length > remaining()) return make_unexpected(CodecError::kEndOfInput);
  const auto begin = input_.begin() + static_cast<std::ptrdiff_t>(position_);
  Bytes out(begin, begin + static_cast<std::ptrdiff_t>(*length));
  position_ += static_cast<std::size_t>(*length);
  return out;
}

Expected<std::string, CodecError> RecordReader::read_string() {
  auto length = read_varint();
  if (!length) return make_unexpected(length.error());
  if (*length > remaining()) return make_unexpected(CodecError::kEndOfInput);
  const ByteView text = input_.subspan(position_, static_cast<std::size_t>(*length));
  if (!is_valid_utf8(text)) return make_unexpected(CodecError::kBadUtf8);
  position_ += text.size();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

Expected<bool, CodecError> RecordReader::read_presence() {
  auto byte = read_byte();
  if (!byte) return make_unexpected(byte.error());
  if (*byte > 1) return make_unexpected(CodecError::kBadOptionalTag);
  return *byte == 1;
}

Expected<std::uint64_t, CodecError> RecordReader::read_tag(std::uint64_t variant_count) {
  auto index = read_varint();
  if (!index) return make_unexpected(index.error());
  if (*index >= variant_count) return make_unexpected(CodecError::kBadEnumTag);
  return *index;
}

Expected<std::uint64_t, CodecError> RecordReader::read_count() {
  auto count = read_varint();
  if (!count) return make_unexpected(count.error());
  if (*count > remaining()) return make_unexpected(CodecError::kEndOfInput);
  return *count;
}

Expected<std::optional<std::pair<std::uint32_t, std::array<std::uint8_t, 8>>>, CodecError>
RecordReader::read_generation_stamp(std::uint64_t& remaining_elements) {
  using Stamp = std::pair<std::uint32_t, std::array<std::uint8_t, 8>>;
  if (remaining_elements == 0) return std::optional<Stamp>();
  auto number = read_varint32();
  if (!number) return make_unexpected(number.error());
  auto id = read_fixed<8>();
  if (!id) return make_unexpected(id.error());
  --remaining_elements;
  return std::optional<Stamp>(Stamp(*number, *id));
}

bool is_valid_utf8(ByteView bytes) {
  return text::is_valid_utf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> decode_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Bytes of 128 and above are never digits, so they fall out here too.
    const int high = hex_digit_value(text[i]);
    const int low = hex_digit_value(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return out;
}

}  // namespace tavrel::core
