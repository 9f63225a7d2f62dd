/*
 * Builds a reply in one growing allocation. The value writers end in append, which enforces the
 * size limit and enlarges the array. take() passes the array to a ReplyBuffer; if an exception
 * comes first, the destructor wipes and frees it.
 */
#include "bridge/reply_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "bridge/bridge_failure.h"

namespace tavrel::core::bridge {
namespace {
constexpr std::size_t kFirstCapacity = 64;
constexpr std::size_t kLargestReply = std::numeric_limits<std::int32_t>::max();
}  // namespace

void ReplyWriter::write_u8(std::uint8_t value) { append(&value, 1); }

void ReplyWriter::write_f64(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  write_le(bits);
}

void ReplyWriter::write_count(std::size_t count) {
  if (count > kLargestReply) raise_failure("a reply value holds more than 2^31 - 1 items");
  write_u32(static_cast<std::uint32_t>(count));
}

void ReplyWriter::write_text(std::string_view text) {
  write_count(text.size());
  append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ReplyWriter::write_bytes(std::span<const std::uint8_t> bytes) {
  write_count(bytes.size());
  append(bytes.data(), bytes.size());
}

void ReplyWriter::write_raw(std::string_view text) {
  append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ReplyWriter::append(const std::uint8_t* bytes, std::size_t count) {
  // An empty view may carry a null pointer, which must not reach memcpy.
  if (count == 0) return;
  // Since length_ never exceeds the limit, this subtraction cannot wrap, whereas length_ + count
  // might.
  if (count > kLargestReply - length_) raise_failure("a reply grew beyond 2^31 - 1 bytes");
  if (length_ + count > capacity_) {
    // Doubling keeps repeated small writes cheap: one byte added to a full 64 gives 128, while 200
    // bytes added to 60 give 260.
    const std::size_t capacity =
        std::min(std::max({kFirstCapacity, capacity_ * 2, length_ + count}), kLargestReply);
    auto* grown = static_cast<std::uint8_t*>(std::malloc(capacity));
    if (grown == nullptr) throw std::bad_alloc();
    if (length_ > 0) std::memcpy(grown, data_, length_);
    free_reply_bytes(data_, capacity_);
    data_ = grown;
    capacity_ = capacity;
  }
  std::memcpy(data_ + length_, bytes, count);
  length_ += count;
}

ReplyWriter::~ReplyWriter() { free_reply_bytes(data_, capacity_); }

ReplyBuffer ReplyWriter::take() {
  ReplyBuffer buffer(data_, length_, capacity_);
  // Cleared so that the destructor does not free what the returned buffer now owns.
  data_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  return buffer;
}

ReplyBuffer encode_action_only(ReplyAction action) {
  ReplyWriter writer;
  writer.write_action(action);
  return writer.take();
}

ReplyBuffer encode_end_of_stream() { return encode_action_only(ReplyAction::endOfStream); }

ReplyBuffer encode_failure_reply(std::string_view message, std::string_view backtrace) {
  if (message.empty()) message = kNoMessageText;
  ReplyWriter writer;
  writer.write_action(ReplyAction::failure);
  // One count covers both parts, so they decode as a single text: 3 message bytes and 20 of
  // backtrace give 23.
  writer.write_count(message.size() + backtrace.size());
  writer.write_raw(message);
  writer.write_raw(backtrace);
  return writer.take();
}

}  // namespace tavrel::core::bridge
