#include "foundation/sync/transport/lan_transport.h"

#include <array>
#include <asio/co_spawn.hpp>
#include <asio/connect.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/sync/channel/frame_buffers.h"
#include "foundation/sync/channel/task_waker.h"
#include "foundation/sync/transport/inbound_gate.h"
#include "foundation/sync/transport/wire_reader.h"

namespace tavrel::core {
namespace {

using asio::ip::tcp;
constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);
// A pump's staging buffer for small frames: room for several of the
// largest frames.
constexpr std::size_t kPumpReadBuffer = std::size_t{256} << 10;
// How long a connection whose link has let go waits, after its last frame,
// for the peer to close its side.
constexpr std::chrono::seconds kLingerLimit{2};
// The most a pump writes in one go, in frame bytes.
constexpr std::size_t kPumpWriteBatch = std::size_t{1} << 20;
static_assert(kPumpReadBuffer > 2 + kMaxWireFrame);

SocketAddress to_socket_address(const tcp::endpoint& endpoint) {
  SocketAddress out;
  out.port = endpoint.port();
  const asio::ip::address address = endpoint.address();
  if (address.is_v4()) {
    const auto bytes = address.to_v4().to_bytes();
    out.ip = IpAddress::v4(bytes[0], bytes[1], bytes[2], bytes[3]);
  } else {
    const auto bytes = address.to_v6().to_bytes();
    out.ip.v6 = true;
    for (std::size_t i = 0; i < 16; ++i) out.ip.bytes[i] = bytes[i];
  }
  return out;
}

tcp::endpoint to_endpoint(const SocketAddress& address) {
  if (!address.ip.v6) {
    asio::ip::address_v4::bytes_type bytes{};
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = address.ip.bytes[i];
    return {asio::ip::address_v4(bytes), address.port};
  }
  asio::ip::address_v6::bytes_type bytes{};
  for (std::size_t i = 0; i < 16; ++i) bytes[i] = address.ip.bytes[i];
  return {asio::ip::address_v6(bytes), address.port};
}

// One established connection's frame pump: a reading and a writing loop on
// one strand. Whichever ends first ends the pump: the sending direction is
// shut down, the socket closed, the slot released and both queue ends
// dropped (so the peer link sees its incoming queue end and its next send
// fail). The slot goes first, so whoever sees the end finds it free.
// When the link lets go of its queue ends, the frames it queued are still
// written, then the sending direction is shut down and the pump reads and
// drops what the peer still sends until the peer closes (at most
// kLingerLimit): closing a socket with unread bytes resets the connection,
// which can throw away the last frames (a session's Close) before the peer
// reads them.
struct Pump {
  Pump(tcp::socket s, std::optional<InboundSlot> held, QueueReceiver<Bytes> out,
       QueueSender<Bytes> in)
      : socket(std::move(s)),
        slot(std::move(held)),
        outgoing(std::move(out)),
        incoming(std::move(in)) {}

  tcp::socket socket;
  std::optional<InboundSlot> slot;
  QueueReceiver<Bytes> outgoing;
  QueueSender<Bytes> incoming;
  TaskWakerPtr reader_waker;
  TaskWakerPtr writer_waker;
  std::optional<asio::steady_timer> linger;
  bool ended = false;
  // The link let go: incoming frames are read and dropped.
  bool discarding = false;

  void end() {
    if (ended) return;
    ended = true;
    if (linger) linger->cancel();
    asio::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
    slot.reset();
    outgoing = QueueReceiver<Bytes>();
    incoming = QueueSender<Bytes>();
    if (reader_waker) reader_waker->wake();
    if (writer_waker) writer_waker->wake();
  }
};

asio::awaitable<void> pump_reading(std::shared_ptr<Pump> pump) {
  // Every complete frame read is handed over before the next read.
  WireReader reader(kPumpReadBuffer);
  for (;;) {
    bool stop = false;
    while (!stop) {
      std::optional<Bytes> frame = reader.next_frame();
      if (!frame) break;
      if (pump->discarding) continue;
      // While the link lags, nothing more is read from the socket.
      if (!co_await send_waiting(pump->incoming, std::move(*frame), pump->reader_waker)) {
        // The link let go: what the peer still sends is read and dropped
        // until it closes, so that closing resets nothing.
        stop = pump->ended;
        pump->discarding = true;
        continue;
      }
      stop = pump->ended;
    }
    if (stop) break;
    const auto space = reader.space();
    const std::array<asio::mutable_buffer, 2> pieces = {
        asio::buffer(space[0].data(), space[0].size()),
        asio::buffer(space[1].data(), space[1].size())};
    const auto [error, read] = co_await pump->socket.async_read_some(pieces, kNoThrow);
    if (error || pump->ended) break;
    reader.advance(read);
  }
  pump->end();
}

asio::awaitable<void> pump_writing(std::shared_ptr<Pump> pump) {
  pump->outgoing.attach(pump->writer_waker);
  std::vector<Bytes> batch;
  std::vector<std::array<std::uint8_t, 2>> headers;
  std::vector<asio::const_buffer> pieces;
  bool oversized = false;
  bool drained = false;
  while (!pump->ended && !oversized) {
    // Every frame waiting is written in one go (up to a bound), so the socket
    // is handed as much as it can take instead of one frame per wake-up.
    batch.clear();
    std::size_t bytes = 0;
    while (bytes < kPumpWriteBatch) {
      std::optional<Bytes> frame = pump->outgoing.try_receive();
      if (!frame) break;
      // A frame the 2-byte length cannot announce ends the connection before
      // any of it is written; the frames before it still go.
      if (frame->size() > kMaxWireFrame) {
        oversized = true;
        break;
      }
      bytes += 2 + frame->size();
      batch.push_back(std::move(*frame));
    }
    if (batch.empty()) {
      if (oversized) break;
      if (pump->outgoing.closed()) {
        drained = true;
        break;
      }
      co_await pump->writer_waker->wait();
      continue;
    }
    headers.resize(batch.size());
    pieces.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      headers[i] = {static_cast<std::uint8_t>(batch[i].size() >> 8),
                    static_cast<std::uint8_t>(batch[i].size() & 0xff)};
      pieces.push_back(asio::buffer(headers[i]));
      pieces.push_back(asio::buffer(batch[i]));
    }
    const auto result = co_await asio::async_write(pump->socket, pieces, kNoThrow);
    if (std::get<0>(result)) break;
    for (Bytes& frame : batch) {
      if (frame.size() >= kLargeFrame) give_back_frame_buffer(std::move(frame));
    }
  }
  if (drained && !pump->ended) {
    // Everything the link queued is written: the peer is told no more comes
    // and given a moment to read it and close.
    pump->discarding = true;
    asio::error_code ignored;
    pump->socket.shutdown(tcp::socket::shutdown_send, ignored);
    pump->linger->expires_after(kLingerLimit);
    co_await pump->linger->async_wait(kNoThrow);
  }
  pump->end();
}

void start_pump(tcp::socket socket, std::optional<InboundSlot> slot, QueueReceiver<Bytes> outgoing,
                QueueSender<Bytes> incoming, asio::io_context& io_context) {
  auto strand = asio::make_strand(io_context);
  auto pump = std::make_shared<Pump>(std::move(socket), std::move(slot), std::move(outgoing),
                                     std::move(incoming));
  pump->reader_waker = std::make_shared<TaskWaker>(strand);
  pump->writer_waker = std::make_shared<TaskWaker>(strand);
  pump->linger.emplace(strand);
  asio::co_spawn(strand, pump_reading(pump), asio::detached);
  asio::co_spawn(strand, pump_writing(pump), asio::detached);
}

// Hands one established connection to the engine (waiting for room in its
// queue), then starts its pump. When the engine is gone the connection and
// its slot are dropped.
asio::awaitable<void> lan_connection_task(tcp::socket socket, SocketAddress peer,
                                          std::optional<InboundSlot> slot,
                                          QueueSender<TransportEvent>& events, bool inbound,
                                          TaskWakerPtr waker, asio::io_context& io_context) {
  asio::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto outgoing = make_queue<Bytes>(kTransportQueueCapacity);
  auto incoming = make_queue<Bytes>(kTransportQueueCapacity);
  TransportEvent event =
      TransportConnected{peer, std::move(outgoing.first), std::move(incoming.second), inbound};
  if (!co_await send_waiting(events, std::move(event), waker)) co_return;
  start_pump(std::move(socket), std::move(slot), std::move(outgoing.second),
             std::move(incoming.first), io_context);
}

// Every task's waker and executor are handed in by whoever spawns it on its
// strand: g++ 12 mishandles a shared_ptr produced by co_await (it is
// released once too often).
// A listener on one address (not 0.0.0.0) also dials from it, so that
// devices sharing one host each show their own address to their peers.
bool bind_dial_source(tcp::socket& socket, const SocketAddress& to,
                      const std::array<std::uint8_t, 4>& source) {
  if (source == std::array<std::uint8_t, 4>{} || to.ip.v6) return true;
  asio::error_code error;
  socket.open(tcp::v4(), error);
  if (!error) socket.bind(tcp::endpoint(asio::ip::address_v4(source), 0), error);
  return !error;
}

asio::awaitable<void> lan_connect(SocketAddress address, std::array<std::uint8_t, 4> source,
                                  QueueSender<TransportEvent> events, asio::io_context& io_context,
                                  asio::any_io_executor executor, TaskWakerPtr waker) {
  if (is_lan_address(address.ip)) {
    tcp::socket socket(executor);
    if (!bind_dial_source(socket, address, source)) {
      co_await send_waiting(events, TransportEvent(TransportDialFailed{address}), waker);
      co_return;
    }
    asio::steady_timer limit(executor, kLanConnectLimit);
    using namespace asio::experimental::awaitable_operators;
    auto outcome = co_await (socket.async_connect(to_endpoint(address), kNoThrow) ||
                             limit.async_wait(kNoThrow));
    if (outcome.index() == 0 && !std::get<0>(std::get<0>(outcome))) {
      co_await lan_connection_task(std::move(socket), address, std::nullopt, events, false, waker,
                                   io_context);
      co_return;
    }
  }
  co_await send_waiting(events, TransportEvent(TransportDialFailed{address}), waker);
}

struct Listener {
  Listener(tcp::acceptor a, QueueReceiver<SocketAddress> d, QueueSender<TransportEvent> e,
           asio::io_context& io, std::array<std::uint8_t, 4> source)
      : acceptor(std::move(a)),
        dials(std::move(d)),
        events(std::move(e)),
        io_context(io),
        dial_source(source) {}
  tcp::acceptor acceptor;
  QueueReceiver<SocketAddress> dials;
  QueueSender<TransportEvent> events;
  asio::io_context& io_context;
  const std::array<std::uint8_t, 4> dial_source;
  std::shared_ptr<InboundGate> gate = std::make_shared<InboundGate>();
  bool ended = false;

  void end() {
    if (ended) return;
    ended = true;
    asio::error_code ignored;
    acceptor.close(ignored);
    dials = QueueReceiver<SocketAddress>();
    events = QueueSender<TransportEvent>();
  }
};

// Accepts connections; hand-overs run one at a time in acceptance order.
asio::awaitable<void> accept_loop(std::shared_ptr<Listener> listener,
                                  asio::any_io_executor executor, TaskWakerPtr waker) {
  while (!listener->ended) {
    auto accepted = co_await listener->acceptor.async_accept(kNoThrow);
    if (listener->ended) break;
    if (std::get<0>(accepted)) {
      asio::steady_timer pause(executor, kLanAcceptPause);
      co_await pause.async_wait(kNoThrow);
      continue;
    }
    asio::error_code endpoint_error;
    tcp::socket socket = std::move(std::get<1>(accepted));
    const tcp::endpoint remote = socket.remote_endpoint(endpoint_error);
    if (endpoint_error) continue;
    const SocketAddress peer = to_socket_address(remote);
    std::optional<InboundSlot> slot = acquire_inbound_slot(listener->gate, peer.ip);
    if (!slot) continue;  // the socket closes here, unreported
    co_await lan_connection_task(std::move(socket), peer, std::move(slot), listener->events, true,
                                 waker, listener->io_context);
  }
  listener->end();
}

// Serves the dial queue; ends the listener when the dial queue closes or the
// engine's event receiver goes.
asio::awaitable<void> dial_loop(std::shared_ptr<Listener> listener, TaskWakerPtr waker) {
  listener->dials.attach(waker);
  while (!listener->ended) {
    if (listener->events.receiver_gone(waker)) break;
    if (std::optional<SocketAddress> address = listener->dials.try_receive()) {
      asio::any_io_executor strand = asio::make_strand(listener->io_context);
      auto connect_waker = std::make_shared<TaskWaker>(strand);
      asio::co_spawn(strand,
                     lan_connect(*address, listener->dial_source, listener->events,
                                 listener->io_context, strand, std::move(connect_waker)),
                     asio::detached);
      continue;
    }
    if (listener->dials.closed()) break;
    co_await waker->wait();
  }
  listener->end();
}

}  // namespace

std::string LanTransport::describe() const {
  std::string address;
  for (std::size_t i = 0; i < interface_.size(); ++i) {
    if (i > 0) address += '.';
    address += std::to_string(interface_[i]);
  }
  return "LanTransport { interface: " + address + " }";
}

Expected<TransportEndpoint, std::string> LanTransport::run(
    asio::io_context& io_context, QueueSender<TransportEvent> events) const {
  tcp::acceptor acceptor(io_context);
  const tcp::endpoint local(asio::ip::address_v4(interface_), 0);
  asio::error_code error;
  acceptor.open(local.protocol(), error);
  if (!error) acceptor.bind(local, error);
  if (!error) acceptor.listen(kLanListenBacklog, error);
  if (!error) acceptor.non_blocking(true, error);
  tcp::endpoint bound;
  if (!error) bound = acceptor.local_endpoint(error);
  if (error) {
    asio::error_code ignored;
    acceptor.close(ignored);
    return make_unexpected(error.message() + " (os error " + std::to_string(error.value()) + ")");
  }
  auto [dial_sender, dial_receiver] = make_queue<SocketAddress>(0);
  auto listener = std::make_shared<Listener>(std::move(acceptor), std::move(dial_receiver),
                                             std::move(events), io_context, interface_);
  asio::any_io_executor strand = asio::make_strand(io_context);
  asio::co_spawn(strand, accept_loop(listener, strand, std::make_shared<TaskWaker>(strand)),
                 asio::detached);
  asio::co_spawn(strand, dial_loop(listener, std::make_shared<TaskWaker>(strand)), asio::detached);
  return TransportEndpoint{std::move(dial_sender), bound.port()};
}

}  // namespace tavrel::core
