// The core's end of one event stream. Every copy shares one closer; when the
// last copy is released the closer has the end-of-stream message (the one
// byte 2) posted to the sink port, so a stream ends exactly once, after its
// last item, whichever thread lets go of it last. The closer never calls the
// host's post function itself: a destructor is a frame that the forced
// unwind of a thread the host ends there cannot pass, so the end is posted
// from a plain handler, on the stream's strand once the stream's task has
// bound it, else by a job of the bridge's worker pool.
#pragma once

#include <asio/any_io_executor.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "bridge/reply_buffer.h"
#include "bridge/request_reader.h"
#include "foundation/sync/streams/stream_sink.h"

namespace tavrel::core::bridge {

// Thread rules: copies may live and be released on any threads.
class EventSink {
 public:
  explicit EventSink(std::int64_t port);

  std::int64_t port() const { return closer_->port; }
  // Posts one item; true when the post was refused (the stream then ends).
  // Call it only from a plain function or handler, never from a coroutine
  // body or a noexcept function: the host may end the thread inside.
  bool post(ReplyBuffer item) const;
  // The end of the stream will be posted from a handler on `executor` (the
  // stream task's strand), behind the items posted there. Call once, before
  // the task starts.
  void end_on(asio::any_io_executor executor) const;

 private:
  struct Closer {
    explicit Closer(std::int64_t sink_port) : port(sink_port) {}
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer();
    const std::int64_t port;
    mutable std::mutex mutex;
    // Guarded by mutex.
    mutable std::optional<asio::any_io_executor> end_executor;
  };
  std::shared_ptr<const Closer> closer_;
};

// A stream's sink as the stream tasks see it: each value is encoded into
// its item by `Encode`, then posted on the event sink.
template <class Item>
class EncodingEventSink final : public StreamSink<Item> {
 public:
  using Encode = ReplyBuffer (*)(const Item&);
  EncodingEventSink(EventSink sink, Encode encode) : sink_(std::move(sink)), encode_(encode) {}

  bool post(const Item& item) const override {
    std::optional<ReplyBuffer> encoded;
    try {
      encoded = encode_(item);
    } catch (const std::bad_alloc&) {
      // Without memory for the item the stream cannot go on.
      return true;
    }
    return sink_.post(std::move(*encoded));
  }
  void end_on(asio::any_io_executor executor) const override { sink_.end_on(std::move(executor)); }

 private:
  const EventSink sink_;
  const Encode encode_;
};

// `sink` for values of `Item`, encoded by `encode`. Throws std::bad_alloc
// (the sink is released then, which ends the stream).
template <class Item>
StreamSinkPtr<Item> encoding_sink(EventSink sink, ReplyBuffer (*encode)(const Item&)) {
  return std::make_shared<const EncodingEventSink<Item>>(std::move(sink), encode);
}

// The port number a stream's sink text names: a decimal signed 64-bit
// number with an optional sign, nothing else. Raises a failure otherwise.
std::int64_t parse_sink_port(std::string_view text);

// Posts the end of the stream to `port`, from a plain function. Never
// throws, except the forced unwind of a thread the host ends.
void post_end_of_stream(std::int64_t port);

// Reads a stream's sink argument and makes its sink.
EventSink decode_event_sink(RequestReader& reader);

}  // namespace tavrel::core::bridge
