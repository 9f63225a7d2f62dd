#pragma once

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "client/foundation/bridge/record_list.h"

// Reads the little-endian, packed wire forms of one reply in place. The
// first failed read (past the end, a negative count or length, malformed
// UTF-8, an unknown enumeration index) is kept and every later read gives
// a zero value, so a decoder reads its whole form and checks `failure()`
// once at the end. Texts and byte lists are copied out: nothing decoded
// refers to the reply's bytes.
//
// Thread rules: one reader per reply, one thread at a time. The bytes must
// outlive the reader.
namespace tavrel::client::bridge {

class ReplyReader {
 public:
  explicit ReplyReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // The fixed-size reads are inline: a decoder makes several per field.
  bool readBool() { return readU8() != 0; }  // any nonzero byte is true
  uint8_t readU8() { return readScalar<uint8_t>(); }
  uint16_t readU16() { return readScalar<uint16_t>(); }
  uint32_t readU32() { return readScalar<uint32_t>(); }
  int32_t readI32() { return readScalar<int32_t>(); }
  int64_t readI64() { return readScalar<int64_t>(); }
  double readF64() { return readScalar<double>(); }
  // Converted from UTF-8 to UTF-16 in one pass that also checks it.
  QString readText();
  ByteList readBytes();
  // A list's element count; negative counts fail.
  int32_t readCount() {
    const int32_t count = readI32();
    if (count < 0) [[unlikely]] {
      failNegativeLength(count);
      return 0;
    }
    return count;
  }
  // An optional value's presence byte.
  bool readPresent() { return readBool(); }

  // The bytes not read yet.
  std::size_t remaining() const { return bytes_.size() - position_; }

  // Records why decoding stopped (the first reason only).
  void fail(const QString& reason);
  // Records an enumeration index that names no value.
  void failUnknownIndex(const char* enumeration, int32_t index);
  const std::optional<QString>& failure() const { return failure_; }
  bool failed() const { return failure_.has_value(); }

 private:
  template <class T>
  T readScalar() {
    static_assert(std::endian::native == std::endian::little, "the wire is little-endian");
    if (failure_ || remaining() < sizeof(T)) [[unlikely]] {
      failPastEnd(sizeof(T));
      return T{};
    }
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof value);
    position_ += sizeof value;
    return value;
  }

  // The next `size` bytes, or null (and a failure) when fewer are left.
  const uint8_t* take(std::size_t size);
  // The failure of a read of `size` bytes past the end (none when decoding
  // has already failed).
  void failPastEnd(std::size_t size);
  void failNegativeLength(int32_t length);

  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
  std::optional<QString> failure_;
};

}  // namespace tavrel::client::bridge
