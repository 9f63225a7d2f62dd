#include "foundation/sync/channel/frame_buffers.h"

#include <vector>

#include "foundation/sync/channel/sync_mutex.h"

namespace tavrel::core {
namespace {

struct KeptBuffers {
  SyncMutex mutex;
  std::vector<Bytes> buffers TAVREL_GUARDED_BY(mutex);
};

// Never destroyed: runtime threads may still give buffers back while the
// process exits.
KeptBuffers& kept() {
  static auto* const buffers = new KeptBuffers;
  return *buffers;
}

}  // namespace

Bytes take_frame_buffer() {
  KeptBuffers& pool = kept();
  {
    SyncLock lock(pool.mutex);
    if (!pool.buffers.empty()) {
      Bytes buffer = std::move(pool.buffers.back());
      pool.buffers.pop_back();
      return buffer;
    }
  }
  Bytes buffer;
  buffer.reserve(kFrameBufferRoom);
  return buffer;
}

void give_back_frame_buffer(Bytes buffer) {
  if (buffer.capacity() < kFrameBufferRoom || buffer.capacity() > 2 * kFrameBufferRoom) return;
  KeptBuffers& pool = kept();
  SyncLock lock(pool.mutex);
  if (pool.buffers.size() >= kKeptFrameBuffers) return;
  if (pool.buffers.capacity() < kKeptFrameBuffers) pool.buffers.reserve(kKeptFrameBuffers);
  pool.buffers.push_back(std::move(buffer));
}

std::size_t kept_frame_buffers() {
  KeptBuffers& pool = kept();
  SyncLock lock(pool.mutex);
  return pool.buffers.size();
}

}  // namespace tavrel::core
