/*
 * Builds a request in memory obtained through the core's entry points, growing it as values are
 * appended. A request that gets too large sets a flag that turns later writes into no-ops, so the
 * writers return nothing and handOver reports it once.
 */
#include "client/foundation/bridge/request_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "client/foundation/bridge/bridge_texts.h"

namespace tavrel::client::bridge {

RequestBuffer::RequestBuffer(const CoreEntryPoints& core)
    : core_(core), data_(core.newRequestBuffer(kFirstCapacity)), capacity_(kFirstCapacity) {}

RequestBuffer::~RequestBuffer() {
  // After handOver the memory belongs to whoever took it.
  if (!handedOver_ && data_ != nullptr) core_.freeRequestBuffer(data_, capacity_);
}

bool RequestBuffer::reserve(std::size_t size) {
  if (tooLarge_ || handedOver_) return false;
  const std::size_t needed = static_cast<std::size_t>(position_) + size;
  // A single byte may fill the buffer exactly; a longer write that would do so grows it first. At
  // capacity 16 and position 12, four bytes need 16, so it grows to 32.
  const bool grow = size == 1 ? needed > static_cast<std::size_t>(capacity_)
                              : needed >= static_cast<std::size_t>(capacity_);
  if (!grow) return true;
  const std::size_t wanted = std::max(2 * static_cast<std::size_t>(capacity_), needed);
  // Capacity and position are int32_t, so a larger size, even one reached by doubling, is refused.
  if (wanted > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    tooLarge_ = true;
    return false;
  }
  data_ = core_.resizeRequestBuffer(data_, capacity_, static_cast<int32_t>(wanted));
  capacity_ = static_cast<int32_t>(wanted);
  return true;
}

void RequestBuffer::append(const void* bytes, std::size_t size) {
  if (size == 0 || !reserve(size)) return;
  std::memcpy(data_ + position_, bytes, size);
  position_ += static_cast<int32_t>(size);
}

void RequestBuffer::writeU8(uint8_t value) { append(&value, 1); }

void RequestBuffer::writeCount(qsizetype count) {
  if (count > std::numeric_limits<int32_t>::max()) {
    tooLarge_ = true;
    return;
  }
  writeU32(static_cast<uint32_t>(count));
}

// The count written is of UTF-8 bytes, not UTF-16 units.
void RequestBuffer::writeText(const QString& text) { writeBytes(text.toUtf8()); }

void RequestBuffer::writeBytes(const QByteArray& bytes) {
  writeCount(bytes.size());
  append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Result<RequestBuffer::Handed> RequestBuffer::handOver() {
  if (handedOver_) return make_unexpected(CallError(StateError{texts::handedOverTwice()}));
  if (tooLarge_) return make_unexpected(CallError(StateError{texts::requestTooLarge()}));
  handedOver_ = true;
  return Handed{data_, capacity_, position_};
}

}  // namespace tavrel::client::bridge
