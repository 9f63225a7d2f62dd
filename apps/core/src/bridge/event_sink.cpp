#include "bridge/event_sink.h"

#include <cxxabi.h>

#include <asio/post.hpp>
#include <charconv>
#include <string>

#include "bridge/bridge_failure.h"
#include "bridge/bridge_handler.h"
#include "bridge/posting.h"
#include "bridge/reply_writer.h"

namespace tavrel::core::bridge {

namespace {

// The end of a stream that no task bound to a strand, posted by a worker.
class EndOfStreamJob final : public BridgeJob {
 public:
  explicit EndOfStreamJob(std::int64_t port) : port_(port) {}
  bool run() override {
    post_end_of_stream(port_);
    return true;
  }

 private:
  const std::int64_t port_;
};

}  // namespace

EventSink::EventSink(std::int64_t port) : closer_(std::make_shared<const Closer>(port)) {}

EventSink::Closer::~Closer() {
  try {
    std::optional<asio::any_io_executor> executor;
    {
      std::lock_guard<std::mutex> guard(mutex);
      executor = std::move(end_executor);
    }
    const std::int64_t sink_port = port;
    if (executor) {
      asio::post(*executor, [sink_port] { post_end_of_stream(sink_port); });
    } else {
      bridge_handler().pool.submit(std::make_unique<EndOfStreamJob>(sink_port));
    }
  } catch (...) {
    // Out of memory for the handler or the job: the end cannot be posted.
  }
}

bool EventSink::post(ReplyBuffer item) const { return post_stream_item(port(), std::move(item)); }

void EventSink::end_on(asio::any_io_executor executor) const {
  std::lock_guard<std::mutex> guard(closer_->mutex);
  closer_->end_executor = std::move(executor);
}

void post_end_of_stream(std::int64_t port) {
  try {
    post_message(port, encode_end_of_stream());
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // Out of memory for a one-byte message: the end cannot be posted.
  }
}

std::int64_t parse_sink_port(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') raise_bad_sink(text);
  if (digits.front() == '-' && text.front() == '+') raise_bad_sink(text);
  std::int64_t port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size()) raise_bad_sink(text);
  return port;
}

EventSink decode_event_sink(RequestReader& reader) {
  const std::string text = reader.read_text();
  return EventSink(parse_sink_port(text));
}

}  // namespace tavrel::core::bridge
