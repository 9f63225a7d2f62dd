// Where a stream task's items go. The host's end of an event stream
// implements it; the tasks post their values there and learn when a post was
// refused, without knowing how the items travel. Releasing the last
// reference ends the stream.
#pragma once

#include <asio/any_io_executor.hpp>
#include <memory>

namespace tavrel::core {

// Thread rules: references may be held and released on any threads.
template <class Item>
class StreamSink {
 public:
  StreamSink() = default;
  StreamSink(const StreamSink&) = delete;
  StreamSink& operator=(const StreamSink&) = delete;
  virtual ~StreamSink() = default;

  // Posts `item`; true when the post was refused (the stream then ends),
  // also when there is no memory for it. Call it only from a plain function
  // or handler, never from a coroutine body or a noexcept function: the host
  // may end the thread inside.
  virtual bool post(const Item& item) const = 0;
  // The end of the stream will be posted from a handler on `executor` (the
  // stream task's strand), behind the items posted there. Call once, before
  // the task starts.
  virtual void end_on(asio::any_io_executor executor) const = 0;
};

template <class Item>
using StreamSinkPtr = std::shared_ptr<const StreamSink<Item>>;

}  // namespace tavrel::core
