// The value columns: a metadata column (RLE of uleb: byte length << 4 |
// type code) and a raw column holding the value bytes. Type codes are
// frozen by the format: 0 null, 1 false, 2 true, 3 uleb, 4 sleb, 5 f64,
// 6 UTF-8, 7 bytes, 8 counter, 9 timestamp, 10-15 unknown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "column_codec.h"
#include "crdt/value.h"

namespace crdt {

// One value as its columns hold it: the metadata and, for a value with
// bytes, where they are in the raw column.
struct RawValue {
  std::uint64_t meta = 0;  // byte length << 4 | type code (0: null)
  std::size_t at = 0;      // offset in the raw column
};

class ValueDecoder {
 public:
  ValueDecoder() = default;
  ValueDecoder(std::span<const std::uint8_t> meta, std::span<const std::uint8_t> raw)
      : meta_(meta), raw_(raw) {}
  bool done() const { return meta_.done(); }
  // Past the end of the metadata, values read as null.
  tavrel::Expected<ScalarValue, CrdtError> next();
  // The next value, checked as next() checks it, without building it.
  tavrel::Expected<RawValue, CrdtError> next_raw();
  bool raw_done() const { return raw_.done(); }

 private:
  RleDecoder<std::uint64_t> meta_;
  ByteReader raw_;
};

// The value `v` stands for in the raw column `raw`. REQUIRES: `v` came from
// next_raw() on that column.
ScalarValue decode_raw_value(const RawValue& v, std::span<const std::uint8_t> raw);

// The bytes of a UTF-8 string value, or nothing for a value of another
// kind. REQUIRES: as decode_raw_value().
std::optional<std::string_view> raw_string(const RawValue& v, std::span<const std::uint8_t> raw);

class ValueEncoder {
 public:
  void append(const ScalarValue& v);
  std::vector<std::uint8_t> finish_meta() { return meta_.finish(); }
  std::vector<std::uint8_t> finish_raw() {
    std::vector<std::uint8_t> out;
    out.swap(raw_);
    return out;
  }
  // As finish_meta() and finish_raw(), appending to `dst` and keeping the
  // buffers for reuse (see RleEncoder::finish_to()).
  std::size_t finish_meta_to(std::vector<std::uint8_t>& dst) { return meta_.finish_to(dst); }
  std::size_t finish_raw_to(std::vector<std::uint8_t>& dst) {
    dst.insert(dst.end(), raw_.begin(), raw_.end());
    const std::size_t n = raw_.size();
    raw_.clear();
    return n;
  }

 private:
  RleEncoder<std::uint64_t> meta_;
  std::vector<std::uint8_t> raw_;
};

}  // namespace crdt
