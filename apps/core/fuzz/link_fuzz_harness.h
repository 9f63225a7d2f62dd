// What the peer-link fuzzers share: a runtime that lives for the whole run,
// the keys of two devices of one vault, a link of ours started as the
// responder over in-memory frame queues, and the fuzz input cut into frames.
#pragma once

#include <array>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/link/link_keys.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/sync_keys.h"
#include "sync_link_keys.h"

namespace tavrel::core::fuzzing {

using namespace std::chrono_literals;

// The runtime of the links' tasks, run on the fuzzing thread itself (a
// handler at a time, polled), so each input runs the same way every time.
inline asio::io_context& link_runtime() {
  static asio::io_context io;
  return io;
}

// Runs ready handlers until `done()` holds; false when nothing is left to
// run and it still does not hold (the link waits for something that never
// comes).
template <class Done>
bool run_until(Done done) {
  for (;;) {
    if (done()) return true;
    link_runtime().restart();
    if (link_runtime().poll() == 0 && !done()) return false;
  }
}

// The link keys of the test devices.
using testing::link_keys;

// Our link as the side that accepted the connection.
struct ResponderLink {
  QueueSender<Bytes> to_link;
  QueueReceiver<Bytes> from_link;
  QueueReceiver<LinkEvent> events;
  std::vector<LinkEvent> held;  // Opened events, kept so the session lives

  explicit ResponderLink(std::shared_ptr<const LinkKeys> keys) {
    auto [in_sender, in_receiver] = make_queue<Bytes>(0);
    auto [out_sender, out_receiver] = make_queue<Bytes>(0);
    auto [event_sender, event_receiver] = make_queue<LinkEvent>(kLinkEventQueueCapacity);
    to_link = std::move(in_sender);
    from_link = std::move(out_receiver);
    events = std::move(event_receiver);
    PeerLinkInputs inputs;
    inputs.outgoing = std::move(out_sender);
    inputs.incoming = std::move(in_receiver);
    inputs.inbound = true;
    inputs.link_number = 1;
    inputs.keys = std::move(keys);
    inputs.events = std::move(event_sender);
    inputs.clock = steady_sync_clock(link_runtime());
    start_peer_link(link_runtime(), std::move(inputs));
  }

  // The next frame the link sent; a link that sends none is a fault.
  Bytes next_frame() {
    std::optional<Bytes> frame;
    if (!run_until([&] { return (frame = from_link.try_receive()).has_value(); })) std::abort();
    return std::move(*frame);
  }

  // The next event other than a Document, admitting an authenticated peer;
  // none when the link has nothing more to report.
  std::optional<LinkEvent> next_event() {
    std::optional<LinkEvent> event;
    auto reported = [&] {
      while ((event = events.try_receive())) {
        if (!std::holds_alternative<LinkDocumentMessage>(*event)) return true;
      }
      return false;
    };
    if (!run_until(reported)) return std::nullopt;
    if (auto* authenticated = std::get_if<LinkAuthenticated>(&*event)) {
      authenticated->reply.send(kAdmitted);
    }
    return event;
  }

  // Ends the connection from the peer's side and runs the link until it
  // reports its end; a link that does not end then is a fault.
  std::uint8_t finish() {
    to_link = QueueSender<Bytes>();
    for (;;) {
      auto event = next_event();
      if (!event) std::abort();
      if (const auto* ended = std::get_if<LinkEnded>(&*event)) {
        if (ended->outcome > kMaxLinkCode && ended->outcome != kNoCode) std::abort();
        return ended->outcome;
      }
      held.push_back(std::move(*event));
    }
  }
};

// The input cut as the wire does: a 2-byte big-endian length, then that
// many bytes (the last frame takes what is left).
inline std::vector<Bytes> cut_frames(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> frames;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t length = std::size_t{data[at]} << 8 | data[at + 1];
    at += 2;
    const std::size_t taken = std::min(length, size - at);
    frames.emplace_back(data + at, data + at + taken);
    at += taken;
  }
  return frames;
}

}  // namespace tavrel::core::fuzzing
