// The core's end of one event stream. Every copy shares one closer; when the
// last copy is released the closer posts the end-of-stream message (the one
// byte 2) to the sink port, so a stream ends exactly once, after its last
// item, whichever thread lets go of it last.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "bridge/reply_buffer.h"
#include "bridge/request_reader.h"

namespace tavrel::core::bridge {

// Thread rules: copies may live and be released on any threads.
class EventSink {
 public:
  explicit EventSink(std::int64_t port);

  std::int64_t port() const { return closer_->port; }
  // Posts one item; false when the post was refused (the stream then ends).
  bool post(ReplyBuffer item) const;

 private:
  struct Closer {
    explicit Closer(std::int64_t sink_port) : port(sink_port) {}
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer();
    const std::int64_t port;
  };
  std::shared_ptr<const Closer> closer_;
};

// The port number a stream's sink text names: a decimal signed 64-bit
// number with an optional sign, nothing else. Raises a failure otherwise.
std::int64_t parse_sink_port(std::string_view text);

// Reads a stream's sink argument and makes its sink.
EventSink decode_event_sink(RequestReader& reader);

}  // namespace tavrel::core::bridge
