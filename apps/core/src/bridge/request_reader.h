// Reads the arguments of one call from its request buffer, in order, by the
// bridge's encoding (see reply_writer.h). Every read is bounded by the data
// length the caller declared, and nothing is allocated from a count before
// the bytes it counts have been read, so a malformed request can only end
// in a failure (a BridgeFailure), never in a read past the data or a huge
// allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bytes.h"

namespace tavrel::core::bridge {

// A read position over borrowed bytes; the bytes must outlive the reader.
// Thread rules: one thread at a time.
class RequestReader {
 public:
  RequestReader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

  // Any byte but 0 is true.
  bool read_bool() { return read_u8() != 0; }
  std::uint8_t read_u8();
  std::uint16_t read_u16() { return static_cast<std::uint16_t>(read_le(2)); }
  std::uint32_t read_u32() { return static_cast<std::uint32_t>(read_le(4)); }
  std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
  std::int64_t read_i64() { return static_cast<std::int64_t>(read_le(8)); }
  double read_f64();
  // A count read as signed; zero or less gives 0.
  std::size_t read_count();
  // Fails unless the bytes are valid UTF-8.
  std::string read_text();
  Bytes read_bytes();
  // The 32-bit index of an enumeration value, as sent (signed).
  std::int32_t read_enum_index() { return read_i32(); }
  // The presence byte of an optional value: any byte but 0 is present.
  bool read_presence() { return read_u8() != 0; }

  // The end check: the arguments must end exactly at the data length.
  void finish() const;
  std::size_t position() const { return position_; }

 private:
  std::uint64_t read_le(std::size_t width);
  const std::uint8_t* take(std::size_t count);

  const std::uint8_t* const data_;
  const std::size_t length_;
  std::size_t position_ = 0;
};

template <class F>
auto read_optional(RequestReader& reader, F&& item) -> std::optional<decltype(item())> {
  if (!reader.read_presence()) return std::nullopt;
  return item();
}

// Items are appended one by one: the vector grows with the bytes read, never
// with the count alone.
template <class F>
auto read_list(RequestReader& reader, F&& item) -> std::vector<decltype(item())> {
  const std::size_t count = reader.read_count();
  std::vector<decltype(item())> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back(item());
  return items;
}

}  // namespace tavrel::core::bridge
