// Buffers for the large frames of the peer links, kept for reuse. A large
// message crosses a link as about a thousand frames of up to 64 KiB, each
// in a buffer of its own, read or sealed, handed over and dropped within a
// moment: fresh ones come from memory the allocator has just given back to
// the system, so every frame would fault its pages in and clear them
// again. The transport's pump and the link channels take their large
// frames' buffers here and give them back once done, so a transfer runs
// over the same few megabytes.
//
// A buffer taken here has room for the largest frame; its size and bytes
// are whatever an earlier frame left: the taker sets both. At most
// kKeptFrameBuffers buffers are kept (every one beyond is freed), shared
// by every link of the process.
//
// Thread rules: any thread.
#pragma once

#include <cstddef>

#include "foundation/bytes.h"

namespace tavrel::core {

// Room in every kept buffer: the largest frame on the wire.
inline constexpr std::size_t kFrameBufferRoom = 65535;
// Frames of fewer bytes get a buffer of their own size, not a kept one.
inline constexpr std::size_t kLargeFrame = std::size_t{16} << 10;
// The most buffers kept at once (4 MiB).
inline constexpr std::size_t kKeptFrameBuffers = 64;

// A buffer with room for kFrameBufferRoom bytes: a kept one, else a new
// (empty) one.
Bytes take_frame_buffer();

// Keeps `buffer` for a later take when it has room for the largest frame
// (and no more than twice that) and fewer than kKeptFrameBuffers are kept;
// frees it otherwise.
void give_back_frame_buffer(Bytes buffer);

// How many buffers are kept now.
std::size_t kept_frame_buffers();

}  // namespace tavrel::core
