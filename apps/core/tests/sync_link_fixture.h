// Test helpers for the LAN transport and the peer link: a runtime of the
// test's own (torn down with the fixture, so no task outlives a test), link
// keys for devices of one or two vaults, a clock moved by hand, and a
// scripted peer that speaks the link protocol step by step over a real
// loopback socket with blocking calls.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "crypto/noise_handshake_state.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/channel/sync_mutex.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_channel.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/link/link_keys.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_hello.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/link/session_message.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/sync/transport/lan_transport.h"
#include "sync_link_keys.h"

namespace tavrel::core::testing {

using namespace std::chrono_literals;

// A clock that moves only when the test says so.
class ManualClock final : public SyncClock {
 public:
  Instant now() const override {
    SyncLock lock(mutex_);
    return now_;
  }
  std::unique_ptr<ClockAlarm> arm(Instant deadline, const WakerPtr& waker) const override {
    auto alarm = std::make_unique<Alarm>(*this);
    bool due = false;
    {
      SyncLock lock(mutex_);
      due = deadline <= now_;
      if (!due) alarms_.push_back({deadline, waker, alarm.get()});
    }
    if (due) waker->wake();
    return alarm;
  }
  void advance(std::chrono::milliseconds step) {
    std::vector<WakerPtr> due;
    {
      SyncLock lock(mutex_);
      now_ += step;
      for (auto it = alarms_.begin(); it != alarms_.end();) {
        if (it->deadline <= now_) {
          due.push_back(it->waker);
          it = alarms_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& waker : due) waker->wake();
  }

 private:
  struct Alarm final : ClockAlarm {
    explicit Alarm(const ManualClock& c) : clock(c) {}
    ~Alarm() override {
      SyncLock lock(clock.mutex_);
      std::erase_if(clock.alarms_, [this](const Armed& a) { return a.owner == this; });
    }
    const ManualClock& clock;
  };
  struct Armed {
    Instant deadline;
    WakerPtr waker;
    const Alarm* owner;
  };
  mutable SyncMutex mutex_;
  Instant now_ TAVREL_GUARDED_BY(mutex_) = Instant{} + 1000h;
  mutable std::vector<Armed> alarms_ TAVREL_GUARDED_BY(mutex_);
};

// An io_context with two threads, stopped and destroyed with the fixture.
class TestRuntime {
 public:
  TestRuntime() : guard_(io_.get_executor()) {
    for (auto& thread : threads_) thread = std::thread([this] { io_.run(); });
  }
  ~TestRuntime() {
    guard_.reset();
    // Give finished work a moment to drain, then stop whatever still waits.
    std::this_thread::sleep_for(50ms);
    io_.stop();
    for (auto& thread : threads_) thread.join();
  }
  asio::io_context& io() { return io_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::array<std::thread, 2> threads_;
};

// The listener of one device on 127.0.0.1 with its event queue, and links
// started over the connections it reports.
class LinkHost {
 public:
  explicit LinkHost(TestRuntime& runtime, std::shared_ptr<const SyncClock> clock = nullptr)
      : runtime_(runtime), clock_(clock ? clock : steady_sync_clock(runtime.io())) {
    auto [events, receiver] = make_queue<TransportEvent>(kTransportQueueCapacity);
    transport_events = std::move(receiver);
    auto started = LanTransport({127, 0, 0, 1}).run(runtime.io(), std::move(events));
    EXPECT_TRUE(started);
    if (started) endpoint = std::move(*started);
    auto [link_sender, link_receiver] = make_queue<LinkEvent>(kLinkEventQueueCapacity);
    link_events_sender = std::move(link_sender);
    link_events = std::move(link_receiver);
  }

  std::uint16_t port() const { return endpoint.port.value_or(0); }

  // The next transport event within `limit`.
  std::optional<TransportEvent> next_transport_event(std::chrono::milliseconds limit = 5000ms) {
    return transport_events.receive_for(limit);
  }
  // The next connection reported, or none.
  std::optional<TransportConnected> next_connection(std::chrono::milliseconds limit = 5000ms) {
    auto event = next_transport_event(limit);
    if (!event || !std::holds_alternative<TransportConnected>(*event)) return std::nullopt;
    return std::get<TransportConnected>(std::move(*event));
  }

  void start_link(TransportConnected connection, std::shared_ptr<const LinkKeys> keys,
                  std::uint64_t link_number = 1) {
    PeerLinkInputs inputs;
    inputs.outgoing = std::move(connection.outgoing);
    inputs.incoming = std::move(connection.incoming);
    inputs.inbound = connection.inbound;
    inputs.link_number = link_number;
    inputs.keys = std::move(keys);
    inputs.events = link_events_sender;
    inputs.clock = clock_;
    start_peer_link(runtime_.io(), std::move(inputs));
  }

  std::optional<LinkEvent> next_link_event(std::chrono::milliseconds limit = 6000ms) {
    return link_events.receive_for(limit);
  }

  // Answers the next Authenticated with `verdict` and gives the event's
  // peer id; none when the next event is another one.
  std::optional<ids::DeviceId> answer_authenticated(std::uint8_t verdict,
                                                    std::optional<LinkEvent>* other = nullptr) {
    auto event = next_link_event();
    if (!event || !std::holds_alternative<LinkAuthenticated>(*event)) {
      if (other) *other = std::move(event);
      return std::nullopt;
    }
    auto& authenticated = std::get<LinkAuthenticated>(*event);
    authenticated.reply.send(verdict);
    return authenticated.device_id;
  }

  // The outcome of the next Ended event, skipping others; none on time-out.
  std::optional<std::uint8_t> ended_outcome(std::chrono::milliseconds limit = 8000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      auto event = next_link_event(std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now()));
      if (!event) return std::nullopt;
      if (auto* ended = std::get_if<LinkEnded>(&*event)) return ended->outcome;
      kept.push_back(std::move(*event));
    }
    return std::nullopt;
  }

  TestRuntime& runtime_;
  std::shared_ptr<const SyncClock> clock_;
  QueueReceiver<TransportEvent> transport_events;
  TransportEndpoint endpoint;
  QueueSender<LinkEvent> link_events_sender;
  QueueReceiver<LinkEvent> link_events;
  // Events ended_outcome skipped, in order.
  std::vector<LinkEvent> kept;
};

// A raw loopback TCP socket with blocking frame I/O (2-byte big-endian
// length, then the bytes) under a receive time-out.
class FrameSocket {
 public:
  FrameSocket() = default;
  explicit FrameSocket(int fd) : fd_(fd) {}
  FrameSocket(FrameSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FrameSocket& operator=(FrameSocket&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~FrameSocket() {
    if (fd_ >= 0) ::close(fd_);
  }

  static FrameSocket connect_to(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return FrameSocket();
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return FrameSocket(fd);
  }

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool send_raw(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool send_frame(const std::vector<std::uint8_t>& frame) {
    std::vector<std::uint8_t> wire = {static_cast<std::uint8_t>(frame.size() >> 8),
                                      static_cast<std::uint8_t>(frame.size() & 0xff)};
    wire.insert(wire.end(), frame.begin(), frame.end());
    return send_raw(wire);
  }
  // Exactly `size` bytes, or none on end of stream or time-out.
  std::optional<std::vector<std::uint8_t>> read_exact(std::size_t size,
                                                      std::chrono::milliseconds limit) {
    std::vector<std::uint8_t> out(size);
    std::size_t got = 0;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (got < size) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      const ssize_t n = ::recv(fd_, out.data() + got, size - got, 0);
      if (n <= 0) return std::nullopt;
      got += static_cast<std::size_t>(n);
    }
    return out;
  }
  std::optional<std::vector<std::uint8_t>> read_frame(std::chrono::milliseconds limit = 5000ms) {
    auto header = read_exact(2, limit);
    if (!header) return std::nullopt;
    return read_exact(static_cast<std::size_t>((*header)[0]) << 8 | (*header)[1], limit);
  }
  // True when the peer closed the connection (end of stream within `limit`).
  bool peer_closed(std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::uint8_t byte;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        const ssize_t n = ::recv(fd_, &byte, 1, 0);
        if (n <= 0) return true;
      }
    }
    return false;
  }

 private:
  int fd_ = -1;
};

// A listening loopback socket whose accepted connections the test reads.
class FrameListener {
 public:
  FrameListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~FrameListener() { ::close(fd_); }
  std::uint16_t port() const { return port_; }
  SocketAddress address() const { return SocketAddress{IpAddress::v4(127, 0, 0, 1), port_}; }
  FrameSocket accept_one(std::chrono::milliseconds limit = 5000ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return FrameSocket();
    return FrameSocket(::accept(fd_, nullptr, nullptr));
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// The other side of a link, scripted by the test with the crypto library's
// handshake state: each step is one call, so a test can stop, skip or
// damage any of them.
class ScriptedPeer {
 public:
  ScriptedPeer(FrameSocket socket, std::shared_ptr<const LinkKeys> keys, bool initiator)
      : socket_(std::move(socket)), keys_(std::move(keys)), initiator_(initiator) {}

  FrameSocket& socket() { return socket_; }
  const LinkKeys& keys() const { return *keys_; }

  static std::vector<std::uint8_t> hello(std::uint8_t version) {
    return {'T', 'v', 'R', 'l', version};
  }

  // Sends its hello, reads ours; the prologue is built in the protocol's
  // order unless `swap_prologue`.
  bool exchange_hellos(std::uint8_t version = 1, bool swap_prologue = false) {
    own_hello_ = hello(version);
    if (!socket_.send_frame(own_hello_)) return false;
    auto theirs = socket_.read_frame();
    if (!theirs) return false;
    peer_hello_ = *theirs;
    const bool own_first = initiator_ != swap_prologue;
    prologue_ = own_first ? own_hello_ : peer_hello_;
    const auto& second = own_first ? peer_hello_ : own_hello_;
    prologue_.insert(prologue_.end(), second.begin(), second.end());
    return true;
  }

  // Runs the Noise handshake with `psk` (the vault's peer link key unless
  // given).
  bool handshake(const std::array<std::uint8_t, 32>* psk = nullptr) {
    std::array<std::uint8_t, 32> key{};
    std::copy(keys_->peer_link_key.span().begin(), keys_->peer_link_key.span().end(), key.begin());
    if (psk) key = *psk;
    auto state = ::crypto::noise::HandshakeState::create(
        ::crypto::noise::Pattern::kNNpsk0,
        initiator_ ? ::crypto::noise::Role::kInitiator : ::crypto::noise::Role::kResponder,
        prologue_, key);
    if (!state) return false;
    static constexpr std::array<std::uint8_t, 0> kEmpty{};
    if (initiator_) {
      auto first = state->write_message(kEmpty);
      if (!first || !socket_.send_frame(*first)) return false;
      auto reply = socket_.read_frame();
      if (!reply || !state->read_message(*reply)) return false;
    } else {
      auto first = socket_.read_frame();
      if (!first || !state->read_message(*first)) return false;
      auto reply = state->write_message(kEmpty);
      if (!reply || !socket_.send_frame(*reply)) return false;
    }
    auto split = state->split();
    if (!split) return false;
    hash_ = split->handshake_hash;
    transport_.emplace(std::move(split->transport));
    return true;
  }

  std::uint8_t role() const { return initiator_ ? 0 : 1; }
  const HandshakeHash& hash() const { return hash_; }

  // Sends `message` cut into sealed frames.
  bool send_message(const std::vector<std::uint8_t>& message) {
    std::size_t offset = 0;
    do {
      const std::size_t size = std::min(kMaxLinkChunk, message.size() - offset);
      const bool last = offset + size == message.size();
      if (!send_chunk(last ? kLastChunk : kMoreChunks,
                      {message.begin() + static_cast<std::ptrdiff_t>(offset),
                       message.begin() + static_cast<std::ptrdiff_t>(offset + size)})) {
        return false;
      }
      offset += size;
    } while (offset < message.size());
    return true;
  }
  bool send_chunk(std::uint8_t flag, const std::vector<std::uint8_t>& chunk) {
    std::vector<std::uint8_t> plaintext = {flag};
    plaintext.insert(plaintext.end(), chunk.begin(), chunk.end());
    auto sealed = transport_->encrypt(plaintext);
    return sealed && socket_.send_frame(*sealed);
  }
  // The next whole message, or none.
  std::optional<std::vector<std::uint8_t>> read_message(std::chrono::milliseconds limit = 5000ms) {
    std::vector<std::uint8_t> message;
    for (;;) {
      auto frame = socket_.read_frame(limit);
      if (!frame) return std::nullopt;
      auto plaintext = transport_->decrypt(*frame);
      if (!plaintext || plaintext->empty()) return std::nullopt;
      message.insert(message.end(), plaintext->begin() + 1, plaintext->end());
      if ((*plaintext)[0] == kLastChunk) return message;
    }
  }

  // Its AuthMessage for this handshake (optionally with another version).
  AuthMessage auth(std::uint16_t version = kLinkVersion) const {
    AuthMessage message = sign_peer_hello(link_challenge(role(), hash_), *keys_);
    message.version = version;
    return message;
  }
  bool send_auth(std::uint16_t version = kLinkVersion, std::size_t padded_to = 0) {
    auto bytes = encode_auth_message(auth(version));
    if (bytes.size() < padded_to) bytes.resize(padded_to, 0);
    return send_message(bytes);
  }
  // Reads our AuthMessage and checks it against this handshake.
  bool read_and_check_auth() {
    auto bytes = read_message();
    if (!bytes) return false;
    auto message = decode_auth_message(*bytes);
    return message && verify_peer_auth(*message, *keys_, hash_, role() ^ 1).has_value();
  }
  std::optional<std::uint8_t> read_verdict() {
    auto bytes = read_message();
    if (!bytes) return std::nullopt;
    return decode_link_verdict(*bytes);
  }

  // Hellos, handshake and both AuthMessages, without verdicts.
  bool authenticate(std::uint8_t hello_version = 1) {
    return exchange_hellos(hello_version) && handshake() && send_auth() && read_and_check_auth();
  }
  // Everything up to an open session, this side admitting.
  bool open(std::uint8_t hello_version = 1) {
    return authenticate(hello_version) && send_message(encode_link_verdict(kAdmitted)) &&
           read_verdict() == kAdmitted;
  }

  bool send_session(const SessionMessage& message) {
    return send_message(encode_session_message(message));
  }
  std::optional<SessionMessage> read_session(std::chrono::milliseconds limit = 5000ms) {
    auto bytes = read_message(limit);
    if (!bytes) return std::nullopt;
    return decode_session_message(*bytes);
  }

 private:
  FrameSocket socket_;
  std::shared_ptr<const LinkKeys> keys_;
  bool initiator_;
  std::vector<std::uint8_t> own_hello_, peer_hello_, prologue_;
  HandshakeHash hash_{};
  std::optional<::crypto::noise::TransportState> transport_;
};

}  // namespace tavrel::core::testing
