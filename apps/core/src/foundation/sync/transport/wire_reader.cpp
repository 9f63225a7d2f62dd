#include "foundation/sync/transport/wire_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/sync/channel/frame_buffers.h"

namespace tavrel::core {
namespace {

// A frame's length on the wire.
constexpr std::size_t kLengthSize = 2;

}  // namespace

WireReader::WireReader(std::size_t staging) : staging_(staging) {}

std::optional<Bytes> WireReader::next_frame() {
  if (large_size_ > 0) {
    if (large_read_ < large_size_) return std::nullopt;
    large_size_ = 0;
    return std::move(large_);
  }
  if (filled_ - begin_ >= kLengthSize) {
    const std::size_t length =
        static_cast<std::size_t>(staging_[begin_]) << 8 | staging_[begin_ + 1];
    const auto start = staging_.begin() + static_cast<std::ptrdiff_t>(begin_ + kLengthSize);
    const std::size_t arrived = filled_ - begin_ - kLengthSize;
    if (arrived >= length) {
      // A large frame gets a kept buffer, a small one a buffer of exactly
      // its length.
      Bytes frame = length >= kLargeFrame ? take_frame_buffer() : Bytes();
      frame.assign(start, start + static_cast<std::ptrdiff_t>(length));
      begin_ += kLengthSize + length;
      return frame;
    }
    if (length >= kLargeFrame) {
      // Its rest goes straight into its own buffer; nothing of the staging
      // is left unread.
      large_ = take_frame_buffer();
      large_.resize(length);
      std::memcpy(large_.data(), staging_.data() + begin_ + kLengthSize, arrived);
      large_size_ = length;
      large_read_ = arrived;
      begin_ = filled_ = 0;
      return std::nullopt;
    }
  }
  // The unread rest moves to the front, so a frame's missing bytes always
  // fit behind it.
  std::memmove(staging_.data(), staging_.data() + begin_, filled_ - begin_);
  filled_ -= begin_;
  begin_ = 0;
  return std::nullopt;
}

std::array<std::span<std::uint8_t>, 2> WireReader::space() {
  const std::span<std::uint8_t> staging(staging_);
  if (large_size_ == 0) return {staging.subspan(filled_), {}};
  // The rest of the large frame, then the length of the one after it: one
  // read never takes more, so no later frame is ever copied out of the
  // staging while large frames follow each other.
  return {std::span<std::uint8_t>(large_).subspan(large_read_, large_size_ - large_read_),
          staging.subspan(filled_, std::min(kLengthSize, staging.size() - filled_))};
}

void WireReader::advance(std::size_t read) {
  if (large_size_ > 0) {
    const std::size_t taken = std::min(read, large_size_ - large_read_);
    large_read_ += taken;
    read -= taken;
  }
  filled_ += read;
}

}  // namespace tavrel::core
