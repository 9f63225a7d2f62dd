#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "bridge/record_list.h"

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

  bool readBool();  // any nonzero byte is true
  uint8_t readU8();
  uint16_t readU16();
  uint32_t readU32();
  int32_t readI32();
  int64_t readI64();
  double readF64();
  QString readText();
  ByteList readBytes();
  // A list's element count; negative counts fail.
  int32_t readCount();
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
  // The next `size` bytes, or null (and a failure) when fewer are left.
  const uint8_t* take(std::size_t size);

  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
  std::optional<QString> failure_;
};

}  // namespace tavrel::client::bridge
