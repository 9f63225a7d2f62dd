#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/core_entry_points.h"
#include "client/foundation/bridge/record_list.h"

// One request: the arguments of one call, written in wire order straight
// into a byte area that the core allocated, so that handing it over copies
// nothing. The area starts at 8 bytes; before an append of several bytes
// that would reach or pass its capacity, and before a one-byte append into
// a full area, it grows to the larger of twice its capacity and the length
// needed.
//
// Thread rules: one thread at a time. The entry points must outlive it.
namespace tavrel::client::bridge {

class RequestBuffer {
 public:
  static constexpr int32_t kFirstCapacity = 8;

  explicit RequestBuffer(const CoreEntryPoints& core);
  // An area never handed over goes back to the core.
  ~RequestBuffer();
  RequestBuffer(const RequestBuffer&) = delete;
  RequestBuffer& operator=(const RequestBuffer&) = delete;

  void writeBool(bool value) { writeU8(value ? 1 : 0); }
  void writeU8(uint8_t value);
  void writeU16(uint16_t value) { append(&value, sizeof value); }
  void writeU32(uint32_t value) { append(&value, sizeof value); }
  void writeI32(int32_t value) { append(&value, sizeof value); }
  void writeI64(int64_t value) { append(&value, sizeof value); }
  void writeF64(double value) { append(&value, sizeof value); }
  void writeCount(qsizetype count);
  void writeText(const QString& text);
  void writeBytes(const QByteArray& bytes);
  // A null list is written as an empty one.
  void writeBytes(const ByteList& bytes) { writeBytes(bytes ? *bytes : QByteArray()); }
  void writePresent(bool present) { writeBool(present); }

  int32_t capacity() const { return capacity_; }
  int32_t length() const { return position_; }
  // The bytes written so far; valid until the next write or the hand-over.
  std::span<const uint8_t> written() const { return {data_, static_cast<std::size_t>(position_)}; }

  struct Handed {
    uint8_t* data;
    int32_t capacity;
    int32_t length;
  };
  // Gives the area to the caller, who hands it to a dispatcher; the buffer
  // keeps no reference to it. Fails on a second call, and when the request
  // outgrew what the wire can carry.
  Result<Handed> handOver();

 private:
  void append(const void* bytes, std::size_t size);
  bool reserve(std::size_t size);

  const CoreEntryPoints& core_;
  uint8_t* data_;
  int32_t capacity_;
  int32_t position_ = 0;
  bool handedOver_ = false;
  bool tooLarge_ = false;
};

}  // namespace tavrel::client::bridge
