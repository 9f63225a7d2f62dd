// Reads the bridge replies of the sync and pairing operations in tests:
// the action byte, then texts, booleans, optionals and error codes in wire
// order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::core::testing {

class ReplyReader {
 public:
  explicit ReplyReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint8_t action() { return u8(); }
  std::uint8_t u8() {
    if (at_ >= bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      // Neither 0 nor 1, so a missing action byte matches neither a success nor an error reply.
      return 0xFF;
    }
    return bytes_[at_++];
  }
  bool boolean() { return u8() == 1; }
  std::uint16_t u16() {
    std::uint16_t value = 0;
    if (at_ + 2 > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return 0;
    }
    // Copying works at unaligned positions and takes the bytes in the host's order.
    std::memcpy(&value, bytes_.data() + at_, 2);
    at_ += 2;
    return value;
  }
  std::uint32_t u32() {
    std::uint32_t value = 0;
    if (at_ + 4 > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return 0;
    }
    std::memcpy(&value, bytes_.data() + at_, 4);
    at_ += 4;
    return value;
  }
  std::int64_t i64() {
    std::int64_t value = 0;
    if (at_ + 8 > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return 0;
    }
    std::memcpy(&value, bytes_.data() + at_, 8);
    at_ += 8;
    return value;
  }
  std::string text() {
    // The length counts bytes, not characters. If it cannot be read it is 0, and the text comes
    // back empty.
    const std::uint32_t length = u32();
    if (at_ + length > bytes_.size()) {
      ADD_FAILURE() << "reply too short";
      return {};
    }
    std::string out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return out;
  }
  std::optional<std::string> optional_text() {
    // A zero tag stands alone; after another tag the value follows.
    if (u8() == 0) return std::nullopt;
    return text();
  }
  std::optional<std::int64_t> optional_i64() {
    if (u8() == 0) return std::nullopt;
    return i64();
  }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The error code of an error reply (action 1), or -1 for another reply.
inline int error_code_of(const std::vector<std::uint8_t>& reply) {
  // The reader copies the reply, so the caller can still read it from the start.
  ReplyReader reader(reply);
  if (reader.action() != 1) return -1;
  return static_cast<int>(reader.u32());
}

}  // namespace tavrel::core::testing
