// LEB128 numbers and the bounded byte reader every decoder of the binary
// formats reads through. Decoding refuses overlong encodings (a byte that
// adds nothing), as the reference engine does, so that each number has one
// encoding and re-encoded chunks hash the same.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/crdt_error.h"
#include "expected/expected.h"

namespace crdt {

// Reads forward over a borrowed byte span; never reads past its end.
// The span must outlive the reader.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool done() const { return pos_ >= data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::size_t position() const { return pos_; }

  tavrel::Expected<std::uint8_t, CrdtError> byte();
  tavrel::Expected<std::uint64_t, CrdtError> uleb();
  tavrel::Expected<std::int64_t, CrdtError> sleb();
  // `n` bytes, as a view into the borrowed span.
  tavrel::Expected<std::span<const std::uint8_t>, CrdtError> bytes(std::uint64_t n);
  // A uleb length then that many bytes.
  tavrel::Expected<std::span<const std::uint8_t>, CrdtError> prefixed_bytes();
  std::span<const std::uint8_t> rest() const { return data_.subspan(pos_); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

void write_uleb_long(std::vector<std::uint8_t>& out, std::uint64_t value);
void write_sleb_long(std::vector<std::uint8_t>& out, std::int64_t value);
// Most numbers the columns hold fit in one byte: that case is inline.
inline void write_uleb(std::vector<std::uint8_t>& out, std::uint64_t value) {
  if (value < 0x80)
    out.push_back(static_cast<std::uint8_t>(value));
  else
    write_uleb_long(out, value);
}
inline void write_sleb(std::vector<std::uint8_t>& out, std::int64_t value) {
  if (value >= -64 && value < 64)
    out.push_back(static_cast<std::uint8_t>(value) & 0x7f);
  else
    write_sleb_long(out, value);
}
std::size_t uleb_size(std::uint64_t value);
std::size_t sleb_size(std::int64_t value);
inline void write_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
void write_prefixed(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes);

inline std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
inline std::string_view as_chars(std::span<const std::uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// True when `s` is well-formed UTF-8 (no surrogates, no overlong forms).
bool valid_utf8(std::string_view s);

}  // namespace crdt
