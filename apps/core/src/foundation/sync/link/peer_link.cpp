#include "foundation/sync/link/peer_link.h"

#include <algorithm>
#include <array>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <functional>
#include <optional>
#include <utility>

#include "crypto/noise_handshake_state.h"
#include "foundation/sync/channel/fair_select.h"
#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_channel.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_hello.h"
#include "foundation/sync/link/session_message.h"

namespace tavrel::core {
namespace {

using Instant = SyncClock::Instant;
constexpr std::uint8_t kInitiatorRole = 0;
constexpr std::uint8_t kResponderRole = 1;

// A link's own view of its time and wake-ups.
struct LinkContext {
  PeerLinkInputs& inputs;
  TaskWakerPtr waker;
  // Hands work to the runtime's threads (large messages' frame runs).
  HelperPost helpers;

  Instant now() const { return inputs.clock->now(); }

  // Waits for the next wake, or until `deadline`; false once the deadline
  // has passed (checked before waiting).
  asio::awaitable<bool> wait(std::optional<Instant> deadline) {
    if (deadline && now() >= *deadline) co_return false;
    std::unique_ptr<ClockAlarm> alarm;
    if (deadline) alarm = inputs.clock->arm(*deadline, waker);
    co_await waker->wait();
    co_return true;
  }
};

// Hands one plain frame to the transport, waiting for room until `deadline`.
asio::awaitable<bool> send_plain_frame(LinkContext& link, Bytes frame, Instant deadline) {
  for (;;) {
    const SendStatus status = link.inputs.outgoing.try_send(frame, link.waker);
    if (status == SendStatus::kSent) co_return true;
    if (status == SendStatus::kClosed) co_return false;
    if (!co_await link.wait(deadline)) co_return false;
  }
}

// The next plain frame from the transport, until `deadline`.
asio::awaitable<std::optional<Bytes>> receive_plain_frame(LinkContext& link, Instant deadline) {
  link.inputs.incoming.attach(link.waker);
  for (;;) {
    if (auto frame = link.inputs.incoming.try_receive()) co_return frame;
    if (link.inputs.incoming.closed()) co_return std::nullopt;
    if (!co_await link.wait(deadline)) co_return std::nullopt;
  }
}

// Seals `message` and pumps until every frame has left; frames arriving
// meanwhile are opened under `limit` and kept for receive_link_message.
asio::awaitable<bool> send_link_message(LinkContext& link, LinkChannel& channel, ByteView message,
                                        std::size_t limit, Instant deadline) {
  if (!channel.seal_message(message)) co_return false;
  while (channel.has_outgoing_frames()) {
    const auto step = channel.try_pump(limit, link.waker);
    if (step == LinkChannel::PumpStep::kFailed) co_return false;
    if (step != LinkChannel::PumpStep::kIdle) continue;
    const bool in_time = co_await link.wait(deadline);
    if (!in_time) co_return false;
  }
  co_return true;
}

asio::awaitable<std::optional<Bytes>> receive_link_message(LinkContext& link, LinkChannel& channel,
                                                           std::size_t limit, Instant deadline) {
  for (;;) {
    if (auto message = channel.take_received()) co_return message;
    const auto step = channel.try_pump(limit, link.waker);
    if (step == LinkChannel::PumpStep::kFailed) co_return std::nullopt;
    if (step != LinkChannel::PumpStep::kIdle) continue;
    const bool in_time = co_await link.wait(deadline);
    if (!in_time) co_return std::nullopt;
  }
}

Bytes hello_frame() {
  Bytes hello(kLinkMagic, kLinkMagic + 4);
  hello.push_back(kHelloVersion);
  return hello;
}

bool is_peer_hello(const Bytes& frame) {
  return frame.size() == kHelloSize && std::equal(kLinkMagic, kLinkMagic + 4, frame.begin()) &&
         frame[4] != 0;
}

// What the handshake leaves for the session, or the outcome when it ended.
struct Handshake {
  std::optional<LinkChannel> channel;
  std::uint8_t outcome = kNoCode;
  ids::DeviceId peer_id;
};

asio::awaitable<Handshake> run_handshake(LinkContext& link) {
  PeerLinkInputs& in = link.inputs;
  const Instant deadline = link.now() + kHandshakeLimit;
  const bool initiator = !in.inbound;
  const std::uint8_t role = initiator ? kInitiatorRole : kResponderRole;

  // Both sides send their hello at once; neither waits for the other first.
  const Bytes own_hello = hello_frame();
  if (!co_await send_plain_frame(link, own_hello, deadline)) co_return Handshake{};
  auto peer_hello = co_await receive_plain_frame(link, deadline);
  if (!peer_hello || !is_peer_hello(*peer_hello)) co_return Handshake{};

  Bytes prologue = initiator ? own_hello : *peer_hello;
  const Bytes& second = initiator ? *peer_hello : own_hello;
  prologue.insert(prologue.end(), second.begin(), second.end());
  auto state = ::crypto::noise::HandshakeState::create(
      ::crypto::noise::Pattern::kNNpsk0,
      initiator ? ::crypto::noise::Role::kInitiator : ::crypto::noise::Role::kResponder, prologue,
      in.keys->peer_link_key.span());
  if (!state) co_return Handshake{};
  static constexpr std::array<std::uint8_t, 0> kEmpty{};
  if (initiator) {
    auto first = state->write_message(kEmpty);
    if (!first) co_return Handshake{};
    const bool sent = co_await send_plain_frame(link, std::move(*first), deadline);
    if (!sent) co_return Handshake{};
    auto reply = co_await receive_plain_frame(link, deadline);
    if (!reply || reply->size() != kHandshakeMessageSize || !state->read_message(*reply)) {
      co_return Handshake{};
    }
  } else {
    auto first = co_await receive_plain_frame(link, deadline);
    if (!first || first->size() != kHandshakeMessageSize || !state->read_message(*first)) {
      co_return Handshake{};
    }
    auto reply = state->write_message(kEmpty);
    if (!reply) co_return Handshake{};
    const bool sent = co_await send_plain_frame(link, std::move(*reply), deadline);
    if (!sent) co_return Handshake{};
  }
  auto split = state->split();
  if (!split) co_return Handshake{};
  const HandshakeHash hash = split->handshake_hash;
  LinkChannel channel(std::move(split->transport), std::move(in.outgoing), std::move(in.incoming));
  channel.share_work(link.helpers);

  const AuthMessage own_auth = sign_peer_hello(link_challenge(role, hash), *in.keys);
  const Bytes own_auth_bytes = encode_auth_message(own_auth);
  if (!co_await send_link_message(link, channel, own_auth_bytes, kAuthMessageLimit, deadline)) {
    co_return Handshake{};
  }
  auto peer_auth_bytes = co_await receive_link_message(link, channel, kAuthMessageLimit, deadline);
  if (!peer_auth_bytes) co_return Handshake{};
  auto peer_auth = decode_auth_message(*peer_auth_bytes);
  if (!peer_auth) co_return Handshake{};
  // A peer that does not prove itself gets no verdict.
  auto peer = verify_peer_auth(*peer_auth, *in.keys, hash, role ^ 1);
  if (!peer) co_return Handshake{};

  std::uint8_t own_verdict = 2;  // the link versions differ; the engine is not asked
  if (peer->version == kLinkVersion) {
    auto slot = make_one_shot<std::uint8_t>();
    OneShotReceiver<std::uint8_t> reply = std::move(slot.second);
    LinkEvent event = LinkAuthenticated{in.link_number, in.inbound, peer->device_id,
                                        peer->device_key, std::move(slot.first)};
    if (!co_await send_waiting(in.events, std::move(event), link.waker)) co_return Handshake{};
    reply.attach(link.waker);
    while (!reply.ready()) {
      if (!co_await link.wait(deadline)) co_return Handshake{};
    }
    auto answer = reply.take();
    if (!answer) co_return Handshake{};  // the engine dropped the slot
    own_verdict = *answer;
  }

  const Bytes own_verdict_bytes = encode_link_verdict(own_verdict);
  if (!co_await send_link_message(link, channel, own_verdict_bytes, kAuthMessageLimit, deadline)) {
    co_return Handshake{};
  }
  auto peer_verdict_bytes =
      co_await receive_link_message(link, channel, kAuthMessageLimit, deadline);
  if (!peer_verdict_bytes) co_return Handshake{};
  auto peer_verdict = decode_link_verdict(*peer_verdict_bytes);
  if (!peer_verdict) co_return Handshake{};
  if (*peer_verdict != kAdmitted) co_return Handshake{std::nullopt, *peer_verdict, {}};
  if (own_verdict != kAdmitted) co_return Handshake{};
  co_return Handshake{std::move(channel), kNoCode, peer->device_id};
}

asio::awaitable<std::uint8_t> run_session(LinkContext& link, LinkChannel& channel,
                                          ids::DeviceId peer_id) {
  PeerLinkInputs& in = link.inputs;
  auto command_queue = make_queue<LinkCommand>(0);
  QueueReceiver<LinkCommand> commands = std::move(command_queue.second);
  auto stop_slot = make_one_shot<bool>();
  OneShotReceiver<bool> stop = std::move(stop_slot.second);
  LinkEvent opened = LinkOpened{in.link_number, std::move(command_queue.first), peer_id,
                                std::move(stop_slot.first), in.inbound};
  if (!co_await send_waiting(in.events, std::move(opened), link.waker)) co_return kNoCode;
  commands.attach(link.waker);
  stop.attach(link.waker);

  channel.hint_message_sizes(&session_message_size);
  channel.hint_message_bodies(&session_payload_start);
  Instant last_incoming = link.now();
  Instant next_tick = last_incoming + kKeepAliveInterval;
  std::optional<Instant> probe_deadline;
  bool closing = false;
  // Messages are sealed a frame at a time as the transport takes them; a
  // frame that cannot be sealed fails the pump.
  auto seal = [&](SessionMessage message) {
    channel.queue_message(encode_session_message_parts(std::move(message)));
  };

  for (;;) {
    while (auto message = channel.take_received_parts()) {
      auto decoded = decode_session_message(std::move(message->head), std::move(message->body));
      if (!decoded) co_return kNoCode;
      if (auto* document = std::get_if<SessionDocument>(&*decoded)) {
        // Nothing else happens while the engine makes room: no reading, no
        // keep-alive, no deadline.
        LinkEvent event =
            LinkDocumentMessage{std::move(document->document), std::move(document->generation),
                                std::move(document->payload), in.link_number};
        if (!co_await send_waiting(in.events, std::move(event), link.waker)) co_return kNoCode;
      } else if (std::holds_alternative<SessionPing>(*decoded)) {
        seal(SessionPong{});
      } else if (const auto* close = std::get_if<SessionClose>(&*decoded)) {
        co_return close->code;
      }
    }
    if (closing && !channel.has_outgoing_frames()) co_return kNoCode;

    const Instant deadline = probe_deadline ? *probe_deadline : last_incoming + kSilenceLimit;
    // One outgoing message at a time: no command or keep-alive is taken
    // while sealed frames wait.
    const bool taking = !channel.has_outgoing_frames();
    bool acted = false;
    constexpr std::size_t kSources = 5;
    const std::size_t start = fair_select_start(kSources);
    for (std::size_t i = 0; i < kSources && !acted; ++i) {
      const Instant now = link.now();
      switch ((start + i) % kSources) {
        case 0: {
          const auto step = channel.try_pump(kSessionMessageLimit, link.waker);
          if (step == LinkChannel::PumpStep::kFailed) co_return kNoCode;
          if (step == LinkChannel::PumpStep::kReceived) {
            last_incoming = now;
            probe_deadline.reset();
          }
          acted = step != LinkChannel::PumpStep::kIdle;
          break;
        }
        case 1: {
          if (!taking) break;
          std::optional<LinkCommand> command = commands.try_receive();
          if (!command) {
            if (commands.closed()) co_return kNoCode;
            break;
          }
          acted = true;
          if (auto* send = std::get_if<LinkSend>(&*command)) {
            seal(SessionDocument{std::move(send->document), std::move(send->generation),
                                 std::move(send->payload)});
          } else if (std::holds_alternative<LinkProbe>(*command)) {
            seal(SessionPing{});
            if (!probe_deadline) probe_deadline = now + kProbeLimit;
          } else {
            seal(SessionClose{std::get<LinkClose>(*command).code});
            closing = true;
          }
          break;
        }
        case 2:
          if (taking && now >= next_tick) {
            // A late tick is not made up: the next one comes a full
            // interval after it.
            next_tick = now + kKeepAliveInterval;
            seal(SessionPing{});
            acted = true;
          }
          break;
        case 3:
          if (stop.ready()) co_return kNoCode;
          break;
        default:
          if (now >= deadline) co_return kNoCode;
          break;
      }
    }
    if (acted) continue;
    const Instant wake_at = taking ? std::min(deadline, next_tick) : deadline;
    co_await link.wait(wake_at);
  }
}

asio::awaitable<std::uint8_t> run_peer_link(LinkContext& link) {
  Handshake handshake = co_await run_handshake(link);
  if (!handshake.channel) co_return handshake.outcome;
  co_return co_await run_session(link, *handshake.channel, handshake.peer_id);
}

// The waker is made by the caller on the task's strand: g++ 12 mishandles a
// shared_ptr produced by co_await (it is released once too often).
asio::awaitable<void> peer_link_task(PeerLinkInputs inputs, TaskWakerPtr waker,
                                     HelperPost helpers) {
  const std::uint64_t link_number = inputs.link_number;
  LinkContext link{inputs, std::move(waker), std::move(helpers)};
  std::uint8_t outcome = co_await run_peer_link(link);
  if (outcome > kMaxLinkCode) outcome = kNoCode;
  QueueSender<LinkEvent> events = std::move(inputs.events);
  // The connection is released before the report, so the engine never sees
  // an ended link that still holds its transport.
  inputs = PeerLinkInputs{};
  co_await send_waiting(events, LinkEvent(LinkEnded{link_number, outcome}), link.waker);
}

}  // namespace

void start_peer_link(asio::io_context& io_context, PeerLinkInputs inputs) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  // Helpers run on the runtime itself, off the link's strand, so the other
  // thread can take them.
  HelperPost helpers = [&io_context](std::function<void()> job) {
    asio::post(io_context, std::move(job));
  };
  asio::co_spawn(strand, peer_link_task(std::move(inputs), std::move(waker), std::move(helpers)),
                 asio::detached);
}

}  // namespace tavrel::core
