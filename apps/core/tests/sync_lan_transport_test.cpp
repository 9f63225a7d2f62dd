// The LAN transport over real loopback sockets: the wire frames, the
// inbound gate's limits, and the dial outcomes; and the cutting of a byte
// stream into frames, read in pieces of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/sync/transport/inbound_gate.h"
#include "foundation/sync/transport/wire_reader.h"
#include "sync_link_fixture.h"

namespace tavrel::core::testing {
namespace {

IpAddress ip(const char* text) {
  auto parsed = parse_ip_address(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(IpAddress{});
}

TEST(InboundGateTest, OnlyLocalAddressesAreAdmitted) {
  struct Case {
    const char* address;
    bool admitted;
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"10.1.2.3", true},
      {"169.254.9.9", true},
      {"172.16.0.1", true},
      {"172.31.255.1", true},
      {"192.168.1.5", true},
      {"::1", true},
      {"fd00::1", true},
      {"fe80::1", true},
      {"::ffff:192.168.1.5", true},
      {"203.0.113.5", false},
      {"100.64.0.1", false},
      {"172.32.0.1", false},
      {"0.0.0.0", false},
      {"2001:db8::1", false},
      {"::", false},
      {"::ffff:203.0.113.5", false},
  };
  for (const Case& c : cases) {
    auto gate = std::make_shared<InboundGate>();
    EXPECT_EQ(acquire_inbound_slot(gate, ip(c.address)).has_value(), c.admitted) << c.address;
  }
}

TEST(InboundGateTest, PerAddressAndTotalLimits) {
  auto gate = std::make_shared<InboundGate>();
  std::vector<InboundSlot> held;
  // A mapped address counts as its IPv4 address.
  for (const char* address : {"192.168.1.5", "::ffff:192.168.1.5", "192.168.1.5", "192.168.1.5"}) {
    auto slot = acquire_inbound_slot(gate, ip(address));
    ASSERT_TRUE(slot) << address;
    held.push_back(std::move(*slot));
  }
  EXPECT_FALSE(acquire_inbound_slot(gate, ip("192.168.1.5"))) << "a fifth from one address";
  held.pop_back();
  auto again = acquire_inbound_slot(gate, ip("192.168.1.5"));
  ASSERT_TRUE(again) << "after one of the four ended";
  held.push_back(std::move(*again));
  for (int i = 0; held.size() < kMaxInboundConnections; ++i) {
    auto slot =
        acquire_inbound_slot(gate, IpAddress::v4(10, 0, 0, static_cast<std::uint8_t>(i / 4)));
    ASSERT_TRUE(slot) << held.size();
    held.push_back(std::move(*slot));
  }
  EXPECT_FALSE(acquire_inbound_slot(gate, ip("10.9.9.9"))) << "the 25th";
  held.clear();
  EXPECT_EQ(gate->total(), 0u);
  for (int i = 0; i < 24; ++i) {
    auto slot = acquire_inbound_slot(gate, IpAddress::v4(10, 1, 0, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(slot) << i;
    held.push_back(std::move(*slot));
  }
}

// Frames small and large (the largest, and either side of where frames
// get a buffer of their own), read in pieces cut inside lengths, inside
// bodies and across many frames: each frame comes out once, whole, in
// order, and a large one's rest is read into its own buffer with no more
// than the next length behind it.
TEST(WireReaderTest, FramesComeOutWholeHoweverTheReadsAreCut) {
  const std::vector<std::size_t> sizes = {0, 3, 20000, 65535, 5, 16384, 16383, 65535, 1, 40000};
  std::vector<Bytes> frames;
  Bytes wire;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    Bytes frame(sizes[i]);
    for (std::size_t j = 0; j < frame.size(); ++j) frame[j] = static_cast<std::uint8_t>(i * 37 + j);
    wire.push_back(static_cast<std::uint8_t>(frame.size() >> 8));
    wire.push_back(static_cast<std::uint8_t>(frame.size() & 0xff));
    wire.insert(wire.end(), frame.begin(), frame.end());
    frames.push_back(std::move(frame));
  }
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096},
                                  std::size_t{65537}, wire.size()}) {
    SCOPED_TRACE(piece);
    WireReader reader(256 << 10);
    std::vector<Bytes> got;
    std::size_t at = 0;
    for (;;) {
      while (auto frame = reader.next_frame()) got.push_back(std::move(*frame));
      if (at == wire.size()) break;
      const auto space = reader.space();
      ASSERT_GT(space[0].size() + space[1].size(), 0u);
      // While a large frame arrives, nothing beyond the next length is read.
      ASSERT_LE(space[1].size(), 2u);
      std::size_t read = 0;
      for (const auto part : space) {
        const std::size_t n = std::min({piece - read, part.size(), wire.size() - at});
        std::copy_n(wire.begin() + static_cast<std::ptrdiff_t>(at), n, part.begin());
        at += n;
        read += n;
      }
      reader.advance(read);
    }
    EXPECT_EQ(got, frames);
  }
}

class LanTransportTest : public ::testing::Test {
 protected:
  TestRuntime runtime_;
  LinkHost host_{runtime_};
};

TEST_F(LanTransportTest, FramesCrossTheWireWithTheirLength) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  ASSERT_TRUE(peer.valid());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  EXPECT_TRUE(connection->inbound);
  EXPECT_EQ(connection->peer_address.ip, IpAddress::v4(127, 0, 0, 1));
  // Outgoing: an empty frame is the two bytes 0 0; 65535 bytes get FF FF.
  ASSERT_TRUE(connection->outgoing.push(Bytes{}));
  ASSERT_TRUE(connection->outgoing.push(Bytes(65535, 0x42)));
  EXPECT_EQ(peer.read_exact(2, 2000ms), (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(peer.read_exact(2, 2000ms), (std::vector<std::uint8_t>{0xff, 0xff}));
  EXPECT_EQ(peer.read_exact(65535, 2000ms)->back(), 0x42);
  // Incoming: one byte string per frame, the empty one included.
  ASSERT_TRUE(peer.send_frame({}));
  ASSERT_TRUE(peer.send_frame({1, 2, 3}));
  EXPECT_EQ(connection->incoming.receive_for(2000ms), Bytes{});
  EXPECT_EQ(connection->incoming.receive_for(2000ms), (Bytes{1, 2, 3}));
  // The peer closing between frames ends the incoming queue.
  peer.close();
  EXPECT_FALSE(connection->incoming.receive_for(2000ms));
  EXPECT_TRUE(connection->incoming.closed());
}

// Frames of sizes that exercise the pump: empty, the largest, and runs of
// many small ones; the bytes of each tell its place.
std::vector<Bytes> sample_frames(std::size_t large) {
  std::vector<Bytes> frames = {Bytes{}, Bytes(65535, 0x42), Bytes{1, 2, 3}};
  for (std::size_t i = 0; i < 150; ++i)
    frames.push_back(Bytes(i % 7 * 300, static_cast<std::uint8_t>(i)));
  for (std::size_t i = 0; i < large; ++i)
    frames.push_back(Bytes(65535 - i, static_cast<std::uint8_t>(i)));
  frames.push_back(Bytes{9});
  return frames;
}

TEST_F(LanTransportTest, IncomingFramesKeepTheirBoundsHoweverTheStreamIsCut) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  // More than the pump's queue and read buffer hold, so it must wait for
  // the link and carry partial frames over.
  const std::vector<Bytes> frames = sample_frames(80);
  std::vector<std::uint8_t> wire;
  for (const Bytes& frame : frames) {
    wire.push_back(static_cast<std::uint8_t>(frame.size() >> 8));
    wire.push_back(static_cast<std::uint8_t>(frame.size() & 0xff));
    wire.insert(wire.end(), frame.begin(), frame.end());
  }
  std::thread sender([&] {
    // Cuts inside a length, inside a body and across many frames.
    const std::size_t cuts[] = {1, 2, 3, 65000, 40000, 1 << 20};
    std::size_t at = 0;
    for (std::size_t i = 0; at < wire.size(); ++i) {
      const std::size_t size = std::min(cuts[i % std::size(cuts)], wire.size() - at);
      if (!peer.send_raw(
              std::vector<std::uint8_t>(wire.begin() + static_cast<std::ptrdiff_t>(at),
                                        wire.begin() + static_cast<std::ptrdiff_t>(at + size)))) {
        return;
      }
      at += size;
    }
  });
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto frame = connection->incoming.receive_for(5000ms);
    ASSERT_TRUE(frame) << i;
    ASSERT_EQ(*frame, frames[i]) << i;
  }
  sender.join();
}

TEST_F(LanTransportTest, OutgoingFramesQueuedTogetherLeaveInOrder) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  const std::vector<Bytes> frames = sample_frames(40);
  std::thread pusher([&] {
    for (const Bytes& frame : frames) {
      if (!connection->outgoing.send_blocking(frame)) return;
    }
  });
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto frame = peer.read_frame(5000ms);
    ASSERT_TRUE(frame) << i;
    ASSERT_EQ(*frame, frames[i]) << i;
  }
  pusher.join();
}

TEST_F(LanTransportTest, FramesBeforeAnOversizedOneAreWrittenThenTheConnectionCloses) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  // Queued at once, so the pump finds them together.
  ASSERT_TRUE(connection->outgoing.push(Bytes{1}));
  ASSERT_TRUE(connection->outgoing.push(Bytes(65535, 2)));
  ASSERT_TRUE(connection->outgoing.push(Bytes(65536, 3)));
  // The pump may already have met the oversized frame and let go of the
  // queue: then this one is refused, which is as good as never written.
  static_cast<void>(connection->outgoing.push(Bytes{4}));
  EXPECT_EQ(peer.read_frame(3000ms), (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(peer.read_frame(3000ms), std::vector<std::uint8_t>(65535, 2));
  std::uint8_t byte = 0;
  pollfd p{peer.fd(), POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 3000), 0);
  EXPECT_EQ(::recv(peer.fd(), &byte, 1, 0), 0) << "bytes were written after the oversized frame";
}

TEST_F(LanTransportTest, AnOversizedOutgoingFrameClosesWithNothingWritten) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  ASSERT_TRUE(connection->outgoing.push(Bytes(65536, 1)));
  std::uint8_t byte = 0;
  pollfd p{peer.fd(), POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 3000), 0);
  EXPECT_EQ(::recv(peer.fd(), &byte, 1, 0), 0) << "bytes were written before the close";
}

TEST_F(LanTransportTest, GateRefusesAFifthConnectionAndTakesOneAfterAnEnd) {
  std::vector<FrameSocket> peers;
  std::vector<TransportConnected> connections;
  for (int i = 0; i < 4; ++i) {
    peers.push_back(FrameSocket::connect_to(host_.port()));
    auto connection = host_.next_connection();
    ASSERT_TRUE(connection) << i;
    connections.push_back(std::move(*connection));
  }
  FrameSocket fifth = FrameSocket::connect_to(host_.port());
  EXPECT_TRUE(fifth.peer_closed(3000ms)) << "the fifth stayed open";
  EXPECT_FALSE(host_.next_transport_event(200ms)) << "a refused connection was reported";
  // One of the four ends; its slot goes back once its pump has ended.
  peers[0].close();
  EXPECT_FALSE(connections[0].incoming.receive_for(2000ms));
  FrameSocket next = FrameSocket::connect_to(host_.port());
  EXPECT_TRUE(host_.next_connection()) << "no room after one ended";
}

// A link that queues its last frame (a session's Close) and lets go of both
// queue ends while the peer keeps sending: the frame is still written, and
// the connection is not reset under it.
TEST_F(LanTransportTest, TheLastFrameOfALinkThatLetGoArrivesWhileThePeerSends) {
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // The slots of the earlier rounds come back once their pumps have read
    // the peer's close.
    FrameSocket peer;
    std::optional<TransportConnected> connection;
    for (int attempt = 0; attempt < 50 && !connection; ++attempt) {
      peer = FrameSocket::connect_to(host_.port());
      connection = host_.next_connection(200ms);
    }
    ASSERT_TRUE(connection);
    std::atomic<bool> sending{true};
    std::thread sender([&] {
      while (sending && peer.send_frame(Bytes(32, 0x11))) {
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
    ASSERT_TRUE(connection->outgoing.push(Bytes{0xc1, 0x05, 0xed}));
    *connection = TransportConnected{};
    std::optional<Bytes> last;
    for (auto frame = peer.read_frame(2000ms); frame; frame = peer.read_frame(2000ms)) {
      last = std::move(frame);
    }
    sending = false;
    sender.join();
    EXPECT_EQ(last, (Bytes{0xc1, 0x05, 0xed}));
  }
}

TEST_F(LanTransportTest, DialOutcomes) {
  // A dead port: refused at once.
  std::uint16_t dead_port = 0;
  {
    FrameListener closed_soon;
    dead_port = closed_soon.port();
  }
  const SocketAddress dead{IpAddress::v4(127, 0, 0, 1), dead_port};
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(host_.endpoint.dial.push(dead));
  auto event = host_.next_transport_event(3000ms);
  ASSERT_TRUE(event && std::holds_alternative<TransportDialFailed>(*event));
  EXPECT_EQ(std::get<TransportDialFailed>(*event).peer_address, dead);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  // A public address: DialFailed with no attempt (nothing could answer in
  // time: the failure comes at once).
  const SocketAddress public_address{IpAddress::v4(203, 0, 113, 5), 9};
  started = std::chrono::steady_clock::now();
  ASSERT_TRUE(host_.endpoint.dial.push(public_address));
  event = host_.next_transport_event(3000ms);
  ASSERT_TRUE(event && std::holds_alternative<TransportDialFailed>(*event));
  EXPECT_EQ(std::get<TransportDialFailed>(*event).peer_address, public_address);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 200ms);

  // A listener that never accepts, its backlog filled first: the attempt
  // never completes and fails after 5 s.
  const int stuck = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(stuck, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(stuck, 0), 0);
  socklen_t size = sizeof address;
  ::getsockname(stuck, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(filler);
  }
  std::this_thread::sleep_for(100ms);
  const SocketAddress hanging{IpAddress::v4(127, 0, 0, 1), ntohs(address.sin_port)};
  started = std::chrono::steady_clock::now();
  ASSERT_TRUE(host_.endpoint.dial.push(hanging));
  event = host_.next_transport_event(8000ms);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(event && std::holds_alternative<TransportDialFailed>(*event));
  EXPECT_GE(waited, 4500ms);
  EXPECT_LE(waited, 5500ms);
  for (int filler : fillers) ::close(filler);
  ::close(stuck);
}

TEST_F(LanTransportTest, DialledConnectionIsOutbound) {
  FrameListener listener;
  ASSERT_TRUE(host_.endpoint.dial.push(listener.address()));
  FrameSocket accepted = listener.accept_one();
  ASSERT_TRUE(accepted.valid());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  EXPECT_FALSE(connection->inbound);
  EXPECT_EQ(connection->peer_address, listener.address());
}

TEST_F(LanTransportTest, DroppingTheDialQueueEndsTheListenerButNotItsConnections) {
  FrameSocket peer = FrameSocket::connect_to(host_.port());
  auto connection = host_.next_connection();
  ASSERT_TRUE(connection);
  const std::uint16_t port = host_.port();
  host_.endpoint.dial = QueueSender<SocketAddress>();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(FrameSocket::connect_to(port).valid()) << "the port still accepts";
  ASSERT_TRUE(connection->outgoing.push(Bytes{5}));
  EXPECT_EQ(peer.read_frame(2000ms), (std::vector<std::uint8_t>{5}));
}

TEST(LanTransportRunTest, EachRunListensOnItsOwnPort) {
  TestRuntime runtime;
  LinkHost first(runtime), second(runtime);
  EXPECT_NE(first.port(), 0);
  EXPECT_NE(first.port(), second.port());
  EXPECT_EQ(LanTransport({127, 0, 0, 1}).describe(), "LanTransport { interface: 127.0.0.1 }");
}

}  // namespace
}  // namespace tavrel::core::testing
