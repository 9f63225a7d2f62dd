// Cuts the byte stream of a connection into its frames: each is a 2-byte
// big-endian length followed by that many bytes.
//
// Whatever the socket holds is read into a staging buffer at once and the
// complete frames in it are copied out. A large frame (kLargeFrame bytes or
// more) still arriving is the exception: what of it has arrived moves to a
// kept frame buffer (frame_buffers.h), and its rest is read straight there,
// together with the next frame's length, so the bulk of a large transfer is
// written once by the system and never copied again.
//
// Thread rules: one reader at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/bytes.h"

namespace tavrel::core {

class WireReader {
 public:
  // `staging` bytes are read at once when no large frame is arriving; it
  // must hold more than the largest frame with its length.
  explicit WireReader(std::size_t staging);

  // The next complete frame, taken out; nothing while it is still arriving.
  std::optional<Bytes> next_frame();

  // Where the next read goes: the first span is filled first, the second
  // (possibly empty) with what follows. Valid until the next call.
  std::array<std::span<std::uint8_t>, 2> space();
  // Takes in `read` bytes just read into space().
  void advance(std::size_t read);

 private:
  std::vector<std::uint8_t> staging_;
  std::size_t begin_ = 0;   // the first byte not cut yet
  std::size_t filled_ = 0;  // the end of the bytes read
  // The large frame being read into its own buffer: its length, and how
  // much of it has arrived (nothing arriving while the length is 0).
  Bytes large_;
  std::size_t large_size_ = 0;
  std::size_t large_read_ = 0;
};

}  // namespace tavrel::core
