/*
 * Decodes the arguments of one call from a borrowed byte buffer. Each read goes through one bounds
 * check, which also moves the shared position, so values must be read in the order they were
 * written. Counted values first read a 32-bit count and then take that many bytes. The end check
 * comes last, once the final argument has been read.
 */
#include "bridge/request_reader.h"

#include <cstring>

#include "bridge/bridge_failure.h"
#include "tavrel_shared/text/utf8.h"

namespace tavrel::core::bridge {

const std::uint8_t* RequestReader::take(std::size_t count) {
  // Compares with the bytes left rather than testing position_ + count, because that sum could
  // wrap for a huge count. With 10 bytes and position 8, a count of 2 passes and 3 fails.
  if (count > length_ - position_) raise_end_of_buffer();
  const std::uint8_t* at = data_ + position_;
  position_ += count;
  return at;
}

std::uint8_t RequestReader::read_u8() { return *take(1); }

std::uint64_t RequestReader::read_le(std::size_t width) {
  const std::uint8_t* bytes = take(width);
  std::uint64_t value = 0;
  // Lowest byte first: 34 12 gives 0x1234. Each byte is widened before the shift, since a narrower
  // type could not hold the upper half of an 8-byte value.
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

double RequestReader::read_f64() {
  const std::uint64_t bits = read_le(8);
  double value = 0;
  // Copies the bit pattern; a cast would convert the integer's numeric value instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::size_t RequestReader::read_count() {
  const std::int32_t count = read_i32();
  // Without the test for negatives, a count of -1 would become the largest size_t.
  return count <= 0 ? 0 : static_cast<std::size_t>(count);
}

std::string RequestReader::read_text() {
  const std::size_t count = read_count();
  const auto* bytes = reinterpret_cast<const char*>(take(count));
  std::string_view text(bytes, count);
  for (std::size_t at = 0; at < text.size();) {
    const text::Utf8Step step = text::next_utf8(text.substr(at));
    // The offset reported is counted from the start of this text, not of the request.
    if (!step.valid) raise_invalid_utf8(at, step.length);
    at += step.length;
  }
  return std::string(text);
}

Bytes RequestReader::read_bytes() {
  const std::size_t count = read_count();
  const std::uint8_t* bytes = take(count);
  return Bytes(bytes, bytes + count);
}

void RequestReader::finish() const {
  // Bytes left over mean that the sender and the reader disagree on the argument layout, even if
  // each single read succeeded.
  if (position_ != length_) raise_end_mismatch(position_, length_);
}

}  // namespace tavrel::core::bridge
