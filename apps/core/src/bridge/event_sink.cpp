#include "bridge/event_sink.h"

#include <charconv>
#include <string>

#include "bridge/bridge_failure.h"
#include "bridge/posting.h"
#include "bridge/reply_writer.h"

namespace tavrel::core::bridge {

EventSink::EventSink(std::int64_t port) : closer_(std::make_shared<const Closer>(port)) {}

EventSink::Closer::~Closer() {
  try {
    post_message(port, encode_end_of_stream());
  } catch (...) {
    // Out of memory for a one-byte message: the end cannot be posted.
  }
}

bool EventSink::post(ReplyBuffer item) const { return !post_stream_item(port(), std::move(item)); }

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
