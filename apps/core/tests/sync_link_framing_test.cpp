// Sealing and reassembly of link frames, and the session and verdict
// messages, over two channels made by a real Noise handshake.
#include <gtest/gtest.h>

#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <functional>
#include <string>
#include <thread>

#include "crypto/noise_handshake_state.h"
#include "foundation/sync/channel/frame_buffers.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_channel.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/link/session_message.h"
#include "foundation/sync/transport/transport_event.h"

namespace tavrel::core {
namespace {

using ::crypto::noise::HandshakeState;
using ::crypto::noise::Pattern;
using ::crypto::noise::Role;

// The transport states of both ends of one completed NNpsk0 handshake.
std::pair<::crypto::noise::TransportState, ::crypto::noise::TransportState> make_transports() {
  // Aggregate initialization sets the first byte to 7 and leaves the other 31 zero. Both roles
  // must get the same key and prologue, since each is mixed into the handshake and a difference
  // makes read_message fail.
  const std::array<std::uint8_t, 32> psk{7};
  const std::array<std::uint8_t, 10> prologue{'T', 'v', 'R', 'l', 1, 'T', 'v', 'R', 'l', 1};
  auto initiator = HandshakeState::create(Pattern::kNNpsk0, Role::kInitiator, prologue, psk);
  auto responder = HandshakeState::create(Pattern::kNNpsk0, Role::kResponder, prologue, psk);
  static constexpr std::array<std::uint8_t, 0> kEmpty{};
  auto first = initiator->write_message(kEmpty);
  // With an empty payload each handshake message is a 32-byte ephemeral public key and a 16-byte
  // tag, 48 bytes in all.
  EXPECT_EQ(first->size(), 48u);
  EXPECT_TRUE(responder->read_message(*first));
  auto second = responder->write_message(kEmpty);
  EXPECT_EQ(second->size(), 48u);
  EXPECT_TRUE(initiator->read_message(*second));
  // Splitting has to wait until both messages are written and read, as the transport keys come
  // from the finished handshake. The initiator's state is the first of the pair, so what first
  // seals, second opens.
  auto a_split = initiator->split();
  auto b_split = responder->split();
  return {std::move(a_split->transport), std::move(b_split->transport)};
}

// The transport states of one NNpsk0 handshake whose ephemeral keys are
// fixed: every call gives the same keys, so one stream of frames can be
// opened by several receivers.
std::pair<::crypto::noise::TransportState, ::crypto::noise::TransportState>
make_fixed_transports() {
  const std::array<std::uint8_t, 32> psk{7};
  const std::array<std::uint8_t, 10> prologue{'T', 'v', 'R', 'l', 1, 'T', 'v', 'R', 'l', 1};
  std::array<std::uint8_t, 32> initiator_key{}, responder_key{};
  // The two ends get different private keys. They are set before the first write_message, because
  // writing a handshake message sends the ephemeral public key and mixes it into the state.
  initiator_key.fill(0x21);
  responder_key.fill(0x42);
  auto initiator = HandshakeState::create(Pattern::kNNpsk0, Role::kInitiator, prologue, psk);
  auto responder = HandshakeState::create(Pattern::kNNpsk0, Role::kResponder, prologue, psk);
  EXPECT_TRUE(initiator->set_ephemeral_key(initiator_key));
  EXPECT_TRUE(responder->set_ephemeral_key(responder_key));
  static constexpr std::array<std::uint8_t, 0> kEmpty{};
  auto first = initiator->write_message(kEmpty);
  EXPECT_TRUE(responder->read_message(*first));
  auto second = responder->write_message(kEmpty);
  EXPECT_TRUE(initiator->read_message(*second));
  auto a_split = initiator->split();
  auto b_split = responder->split();
  return {std::move(a_split->transport), std::move(b_split->transport)};
}

// A runtime thread that takes the helpers of shared frame runs.
struct HelperThread {
  // The thread enters io.run() at once and stays there between jobs because the work guard is
  // held.
  HelperThread() : thread([this] { io.run(); }) {}
  ~HelperThread() {
    // Dropping the guard lets io.run() return once the jobs already posted are done. Without it
    // the join below would wait forever.
    guard.reset();
    thread.join();
  }
  // The returned function keeps a pointer to this helper, so it must not be called after the
  // helper is destroyed. The tests declare the helper before the channels that use it, so that it
  // outlives them.
  HelperPost post() {
    return [this](std::function<void()> job) { asio::post(io, std::move(job)); };
  }
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  // Declared last because members are built in order of declaration: the thread uses io as soon as
  // it starts, and both io and guard must exist by then.
  std::thread thread;
};

// Two channels without transport queues: frames are moved from a's
// outgoing_frames to b's open_link_frame by hand.
struct ChannelPair {
  ChannelPair() {
    auto transports = make_transports();
    a.emplace(std::move(transports.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    b.emplace(std::move(transports.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
  }
  // Moves every frame a sealed into b under `limit`; false at the first
  // frame b refuses.
  bool deliver(std::size_t limit) {
    // A frame leaves a's queue before b tries it, so a refused frame is gone while those behind it
    // stay queued in a.
    while (!a->outgoing_frames().empty()) {
      Bytes frame = std::move(a->outgoing_frames().front());
      a->outgoing_frames().pop_front();
      if (!b->open_link_frame(frame, limit)) return false;
    }
    return true;
  }
  // Optional because both channels come from one handshake: the constructor body makes the pair of
  // transports first and then moves one half into each.
  std::optional<LinkChannel> a, b;
};

TEST(LinkFramingTest, MessagesAreCutIntoFramesOf65518ByteChunks) {
  // A frame is a flag byte, the chunk and a 16-byte tag, so it is 17 bytes longer than its chunk:
  // 65518 + 17 = 65535. One byte more needs a second frame of 1 + 17 = 18. An empty message still
  // takes one frame of 17, and 131036 = 2 * 65518 gives two full frames with no empty one after
  // them.
  struct Case {
    std::size_t size;
    std::vector<std::size_t> frame_sizes;
  };
  const Case cases[] = {
      {0, {17}},
      {65518, {65535}},
      {65519, {65535, 18}},
      {131036, {65535, 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ChannelPair pair;
    Bytes message(c.size);
    // The pattern repeats every 256 bytes, and 65518 is not a multiple of that: the second chunk
    // starts at 238 * 7 = 1666, which is 130 as a byte, while the first starts at 0. Chunks put
    // together in the wrong order would therefore show.
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(pair.a->seal_message(message));
    std::vector<std::size_t> sizes;
    for (const Bytes& frame : pair.a->outgoing_frames()) sizes.push_back(frame.size());
    EXPECT_EQ(sizes, c.frame_sizes);
    ASSERT_TRUE(pair.deliver(1 << 20));
    // For size 0 this expects a received message that is empty, which differs from the empty
    // optional that the next line expects when nothing is left.
    EXPECT_EQ(pair.b->take_received(), message);
    EXPECT_FALSE(pair.b->take_received());
  }
}

// Everything a queue holds, in order.
std::vector<Bytes> drain(QueueReceiver<Bytes>& receiver) {
  // Stops at the first try_receive that yields nothing, so it never waits for a sender.
  std::vector<Bytes> frames;
  while (auto frame = receiver.try_receive()) frames.push_back(std::move(*frame));
  return frames;
}

TEST(LinkFramingTest, QueuedMessagesAreSealedAFrameAtATimeAsTheTransportTakesThem) {
  auto transports = make_transports();
  // Room for two frames while four have to go out, so the pump must run into a full queue at least
  // once.
  auto to_wire = make_queue<Bytes>(2);
  QueueReceiver<Bytes> wire = std::move(to_wire.second);
  auto from_wire = make_queue<Bytes>(0);  // kept open, never written
  LinkChannel a(std::move(transports.first), std::move(to_wire.first), std::move(from_wire.second));
  LinkChannel b(std::move(transports.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
  // One message in parts whose seams fall inside chunks, an empty part
  // among them, then a second message.
  std::vector<Bytes> parts = {Bytes(10, 1), Bytes(), Bytes(2 * kMaxLinkChunk, 2), Bytes(5, 3)};
  // The expected bytes are joined before the parts are moved into the channel.
  Bytes whole;
  for (const Bytes& part : parts) whole.insert(whole.end(), part.begin(), part.end());
  a.queue_message(std::move(parts));
  a.queue_message({Bytes{9}});
  EXPECT_TRUE(a.outgoing_frames().empty()) << "nothing is sealed before the transport asks";

  std::vector<std::size_t> sizes;
  // Empties the wire queue, which makes room for the pump, and opens the frames in the order they
  // were sent. The sizes are noted for the check at the end.
  auto deliver = [&] {
    for (Bytes& frame : drain(wire)) {
      sizes.push_back(frame.size());
      ASSERT_TRUE(b.open_link_frame(frame, 1 << 20));
    }
  };
  std::size_t idle = 0;
  while (a.has_outgoing_frames()) {
    const auto step = a.try_pump(1 << 20, nullptr);
    ASSERT_NE(step, LinkChannel::PumpStep::kFailed);
    // Never more than one frame sealed ahead of what the transport took.
    EXPECT_LE(a.outgoing_frames().size(), 1u);
    // Nothing ever arrives for a, so an idle step here means that the wire queue is full. Draining
    // it is what lets the loop go on.
    if (step == LinkChannel::PumpStep::kIdle) {
      ++idle;
      deliver();
    }
  }
  // The loop ends when a has nothing left to hand over, but the frames pushed since the last idle
  // step are still in the wire queue.
  deliver();
  EXPECT_GT(idle, 0u) << "the transport queue never filled";
  // The parts add up to 10 + 0 + 131036 + 5 = 131051 bytes, which is two full chunks and 15 bytes:
  // 65535, 65535 and 15 + 17 = 32. The second message of one byte gives 18.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{65535, 65535, 32, 18}));
  EXPECT_EQ(b.take_received(), whole);
  EXPECT_EQ(b.take_received(), (Bytes{9}));
  EXPECT_FALSE(b.take_received());
}

// All frames of a channel share one sending counter and the receiver expects them in that order,
// so a message sealed directly must not overtake one that is still queued.
TEST(LinkFramingTest, SealingAMessageSealsWhatWasQueuedBeforeIt) {
  ChannelPair pair;
  pair.a->queue_message({Bytes{1}, Bytes{2}});
  ASSERT_TRUE(pair.a->seal_message(Bytes{3}));
  // The parts 1 and 2 belong to one message and fit in one chunk, so they share a frame; the
  // directly sealed message is the second frame.
  EXPECT_EQ(pair.a->outgoing_frames().size(), 2u);
  ASSERT_TRUE(pair.deliver(100));
  EXPECT_EQ(pair.b->take_received(), (Bytes{1, 2}));
  EXPECT_EQ(pair.b->take_received(), (Bytes{3}));
}

// A hint lets the receiver reserve room from the first bytes of a message. It is advice: a wrong
// answer, even one of 2^40 bytes against a limit of 2^20, must neither fail the message nor change
// its bytes.
TEST(LinkFramingTest, ASizeHintNeverChangesWhatIsReceived) {
  struct Case {
    const char* name;
    LinkChannel::SizeHint hint;
  };
  const Case cases[] = {
      {"none", nullptr},
      {"exact", [](ByteView) -> std::size_t { return 2 * kMaxLinkChunk + 100; }},
      {"too small", [](ByteView) -> std::size_t { return 10; }},
      {"past the limit", [](ByteView) -> std::size_t { return std::size_t{1} << 40; }},
  };
  // Two full chunks and 100 bytes, 131136 in all, so the message is put together from three frames
  // and the hint has something to save.
  Bytes message(2 * kMaxLinkChunk + 100);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelPair pair;
    pair.b->hint_message_sizes(c.hint);
    ASSERT_TRUE(pair.a->seal_message(message));
    // A one-byte message follows under the same hint, to show that what was reserved for the first
    // message does not leak into the next.
    ASSERT_TRUE(pair.a->seal_message(Bytes{4}));
    ASSERT_TRUE(pair.deliver(1 << 20));
    const auto received = pair.b->take_received();
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, message);
    // Room promised and not used is not kept with the message.
    EXPECT_LE(received->capacity(), 2 * received->size());
    EXPECT_EQ(pair.b->take_received(), (Bytes{4}));
  }
}

TEST(LinkFramingTest, ADocumentKeptAsHeadAndBodyDecodesAsTheWholeMessage) {
  Bytes payload(2 * kMaxLinkChunk + 100);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  // The payload alone is longer than two chunks, so the encoded Document spans several frames and
  // its first frame already holds the whole head.
  const Bytes whole =
      encode_session_message(SessionDocument{"journal", first_generation(), payload});
  Bytes trailing = whole;
  trailing.insert(trailing.end(), 70000, 0x77);
  struct Case {
    const char* name;
    Bytes bytes;
    // A Document longer than one frame is expected as head and body. A message that fits in one
    // frame, or whose first bytes are not those of a Document, stays whole in the head with an
    // empty body.
    bool split;  // kept as two parts
  };
  const Case cases[] = {
      {"three frames", whole, true},
      {"bytes past the payload", trailing, true},
      {"payload cut short", Bytes(whole.begin(), whole.end() - 1000), true},
      {"one frame", encode_session_message(SessionDocument{"system", first_generation(), {1, 2}}),
       false},
      {"not a document", Bytes(3 * kMaxLinkChunk, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelPair pair;
    // The first hint tells the whole size and the second where the payload begins. Both are set
    // before any frame arrives, because the split is made while the message is being received.
    pair.b->hint_message_sizes(&session_message_size);
    pair.b->hint_message_bodies(&session_payload_start);
    ASSERT_TRUE(pair.a->seal_message(c.bytes));
    ASSERT_TRUE(pair.deliver(kSessionMessageLimit));
    auto parts = pair.b->take_received_parts();
    ASSERT_TRUE(parts);
    EXPECT_EQ(!parts->body.empty(), c.split);
    Bytes joined = parts->head;
    joined.insert(joined.end(), parts->body.begin(), parts->body.end());
    EXPECT_EQ(joined, c.bytes);

    // The address is taken before the body is moved away, so that it can be compared with the
    // decoded payload's address below.
    const std::uint8_t* body = parts->body.data();
    auto decoded = decode_session_message(std::move(parts->head), std::move(parts->body));
    // Decoding the unsplit bytes gives the reference. Both ways must also agree on refusal: the
    // payload that is cut short is refused either way, and the case then ends at the continue
    // below.
    auto as_one = decode_session_message(c.bytes);
    ASSERT_EQ(decoded.has_value(), as_one.has_value());
    if (!decoded) continue;
    EXPECT_EQ(encode_session_message(*decoded), encode_session_message(*as_one));
    // A split message's payload is the body's buffer, never moved.
    if (c.split) {
      // This holds for the case with 70000 extra bytes too: they have to be dropped from the end
      // of the buffer, without copying the payload to a new one.
      EXPECT_EQ(std::get<SessionDocument>(*decoded).payload.data(), body);
    }
  }
}

// A large message is sealed and opened in windows shared with helpers, and
// its buffer has its pages faulted in by helpers: whether they run at once,
// never, or only once the message is complete (and its channels gone), the
// message arrives as it was sent.
TEST(LinkFramingTest, ALargeMessageArrivesWholeWhateverItsHelpersDo) {
  HelperThread helper;
  // Holds the jobs of the last case until its channels are destroyed.
  std::vector<std::function<void()>> late;
  struct Case {
    const char* name;
    HelperPost post;
  };
  const Case cases[] = {
      {"on a runtime thread", helper.post()},
      {"never run", [](std::function<void()>) {}},
      {"run only after the message",
       [&late](std::function<void()> job) { late.push_back(std::move(job)); }},
  };
  // 9 MiB is 9437184 bytes, or 144 full chunks and 2592 bytes. That makes 145 frames, and 146 with
  // the empty message sealed behind it.
  Bytes message(std::size_t{9} << 20);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 11);
  const std::size_t size = message.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner scope destroys both channels before the late jobs run, so a job must not depend
      // on a channel that is still alive.
      ChannelPair pair;
      pair.b->hint_message_sizes([](ByteView) -> std::size_t { return std::size_t{9} << 20; });
      pair.a->share_work(c.post);
      pair.b->share_work(c.post);
      pair.a->queue_message({message});
      // Sealing an empty message first seals the whole queued one, which avoids a pump loop
      // without a transport. The empty message arrives as a message of its own.
      ASSERT_TRUE(pair.a->seal_message({}));
      // Copied into a vector because open_link_frames takes a contiguous run of frames.
      std::vector<Bytes> frames(pair.a->outgoing_frames().begin(), pair.a->outgoing_frames().end());
      // The counter starts at 0 and each frame uses one value, so it must equal the number of
      // frames however the work was divided.
      EXPECT_EQ(pair.a->transport().sending().nonce(), frames.size());
      ASSERT_TRUE(pair.b->open_link_frames(frames, size));
      EXPECT_EQ(pair.b->take_received(), message);
      EXPECT_EQ(pair.b->take_received(), Bytes{});
    }
    // In the other two cases the list is empty and this does nothing. In the last one the jobs
    // find their message already finished and must leave it alone.
    for (auto& job : late) job();
    late.clear();
  }
}

// The limit counts message bytes, without flags and tags: a message of 4096 bytes passes a limit
// of 4096 although its frame has 4113. The larger limit, 131136, is reached in the third frame, so
// the sum over frames is checked and not just one chunk.
TEST(LinkFramingTest, ReceiveLimitAllowsExactlyTheLimit) {
  for (std::size_t limit : {std::size_t{4096}, std::size_t{65518 * 2 + 100}}) {
    SCOPED_TRACE(limit);
    {
      ChannelPair pair;
      ASSERT_TRUE(pair.a->seal_message(Bytes(limit, 1)));
      ASSERT_TRUE(pair.deliver(limit));
      EXPECT_EQ(pair.b->take_received()->size(), limit);
    }
    {
      ChannelPair pair;
      ASSERT_TRUE(pair.a->seal_message(Bytes(limit + 1, 1)));
      EXPECT_FALSE(pair.deliver(limit));
      // An oversized message is dropped whole; the part that fitted under the limit is not handed
      // out.
      EXPECT_FALSE(pair.b->take_received());
    }
  }
}

TEST(LinkFramingTest, FramesThatMustNotOpen) {
  struct Case {
    const char* name;
    std::function<bool(ChannelPair&)> run;  // true when b refused
  };
  const Case cases[] = {
      {"flag 2",
       [](ChannelPair& p) {
         // The frame is sealed with the right key and counter, so it decrypts correctly and the
         // flag value alone is the reason to refuse it.
         p.a->seal_link_frame(2, Bytes{1});
         return !p.deliver(100);
       }},
      {"one byte altered",
       [](ChannelPair& p) {
         p.a->seal_link_frame(kLastChunk, Bytes{1, 2, 3});
         // The frame has 1 + 3 + 16 = 20 bytes, so index 2 lies in the encrypted chunk. Changing
         // one bit there makes the tag check fail.
         p.a->outgoing_frames().front()[2] ^= 1;
         return !p.deliver(100);
       }},
      {"replayed",
       [](ChannelPair& p) {
         p.a->seal_link_frame(kLastChunk, Bytes{1});
         // Copied before deliver takes the frame out of the queue. Opening the original moves b's
         // counter from 0 to 1, so the copy, sealed under 0, no longer matches.
         Bytes copy = p.a->outgoing_frames().front();
         return p.deliver(100) && !p.b->open_link_frame(copy, 100);
       }},
      {"out of order",
       [](ChannelPair& p) {
         p.a->seal_link_frame(kMoreChunks, Bytes{1});
         p.a->seal_link_frame(kLastChunk, Bytes{2});
         // b now tries the frame sealed under counter 1 while it expects 0, and refuses it at
         // once.
         std::swap(p.a->outgoing_frames()[0], p.a->outgoing_frames()[1]);
         return !p.deliver(100);
       }},
      {"shorter than the tag",
       [](ChannelPair& p) { return !p.b->open_link_frame(Bytes(15, 0), 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChannelPair pair;
    EXPECT_TRUE(c.run(pair));
  }
}

TEST(LinkFramingTest, AFrameWithoutFlagByteFails) {
  auto transports = make_transports();
  LinkChannel receiver(std::move(transports.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
  // Encrypting nothing with the bare transport gives a 16-byte frame that is just a tag. It
  // authenticates, so the receiver has to notice for itself that the flag byte is missing.
  auto frame = transports.first.encrypt({});
  ASSERT_TRUE(frame);
  EXPECT_FALSE(receiver.open_link_frame(*frame, 100));
}

// A message ends at the last-chunk flag and not at a short chunk, so empty chunks are allowed
// anywhere. The three frames carry 2, 0 and 0 bytes and make one message of 2.
TEST(LinkFramingTest, EmptyChunksAndBareLastFlag) {
  ChannelPair pair;
  ASSERT_TRUE(pair.a->seal_link_frame(kMoreChunks, Bytes{9, 9}));
  ASSERT_TRUE(pair.a->seal_link_frame(kMoreChunks, {}));  // changes nothing
  ASSERT_TRUE(pair.a->seal_link_frame(kLastChunk, {}));   // completes what came before
  ASSERT_TRUE(pair.deliver(100));
  EXPECT_EQ(pair.b->take_received(), (Bytes{9, 9}));
  // A chunk too long for one frame is refused and nothing is queued.
  EXPECT_FALSE(pair.a->seal_link_frame(kLastChunk, Bytes(kMaxLinkChunk + 1)));
  // The refused chunk would have needed a frame of 65519 + 17 = 65536 bytes, one more than a Noise
  // message may have. The earlier frames were already delivered, so an empty queue shows that
  // nothing was added.
  EXPECT_TRUE(pair.a->outgoing_frames().empty());
}

TEST(SessionMessageTest, DecodingRules) {
  const Bytes generation = encode_document_generation(first_generation());
  // A Document is the tag 0, the name's length and bytes, the generation, then the payload's
  // length and bytes. Here the name has 6 bytes and the payload 2.
  Bytes document = {0, 6, 's', 'y', 's', 't', 'e', 'm'};
  document.insert(document.end(), generation.begin(), generation.end());
  document.insert(document.end(), {2, 0xaa, 0xbb});
  // 0xff can't occur in UTF-8. The rest is well formed, with a payload length of 0 at the end, so
  // the name is the one reason to refuse it.
  Bytes bad_utf8 = {0, 1, 0xff};
  bad_utf8.insert(bad_utf8.end(), generation.begin(), generation.end());
  bad_utf8.push_back(0);
  Bytes trailing = document;
  trailing.push_back(0x77);
  struct Case {
    const char* name;
    Bytes bytes;
    // The expected index is that of the variant alternative, which matches the tag byte: 0
    // Document, 1 ping, 2 pong, 3 close.
    int index;  // -1: refused
  };
  const Case cases[] = {
      {"document", document, 0},
      {"extra bytes ignored", trailing, 0},
      {"ping", {1}, 1},
      {"pong", {2}, 2},
      {"close 4", {3, 4}, 3},
      {"close 5", {3, 5}, -1},
      {"close without code", {3}, -1},
      {"tag 4", {4}, -1},
      {"empty", {}, -1},
      {"name not UTF-8", bad_utf8, -1},
      {"payload cut short", Bytes(document.begin(), document.end() - 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading a view and taking the bytes agree.
    auto decoded = decode_session_message(c.bytes);
    // The temporary copy selects the overload that takes over the bytes, while the call above
    // reads them through a view.
    auto taken = decode_session_message(Bytes(c.bytes));
    if (c.index < 0) {
      EXPECT_FALSE(decoded);
      EXPECT_FALSE(taken);
    } else {
      ASSERT_TRUE(decoded);
      ASSERT_TRUE(taken);
      EXPECT_EQ(static_cast<int>(decoded->index()), c.index);
      EXPECT_EQ(encode_session_message(*taken), encode_session_message(*decoded));
    }
  }
  auto decoded = decode_session_message(document);
  const auto& read = std::get<SessionDocument>(*decoded);
  EXPECT_EQ(read.document, "system");
  EXPECT_EQ(read.payload, (Bytes{0xaa, 0xbb}));
  auto taken = decode_session_message(Bytes(trailing));
  EXPECT_EQ(std::get<SessionDocument>(*taken).payload, (Bytes{0xaa, 0xbb}));
  EXPECT_EQ(encode_session_message(read), document);
  EXPECT_EQ(encode_session_message(SessionClose{4}), (Bytes{3, 4}));

  // The parts join into the same bytes, the payload last and whole.
  const SessionMessage messages[] = {read, SessionPing{}, SessionPong{}, SessionClose{4}};
  for (const SessionMessage& message : messages) {
    std::vector<Bytes> parts = encode_session_message_parts(message);
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    EXPECT_EQ(joined, encode_session_message(message));
    // A Document gives a head and its payload as separate parts, so that a large payload need not
    // be copied behind its head. The other messages are a single part.
    EXPECT_EQ(parts.size(), message.index() == 0 ? 2u : 1u);
  }

  // The size a Document's first bytes tell.
  EXPECT_EQ(session_message_size(document), document.size());
  // The size comes from the lengths inside the message, so bytes behind the payload don't count.
  EXPECT_EQ(session_message_size(trailing), document.size());
  // Without its two payload bytes the message still ends with the payload's length, which is
  // enough to tell the full size. With one byte less the length is gone and the answer is 0,
  // meaning not known.
  EXPECT_EQ(session_message_size(Bytes(document.begin(), document.end() - 2)), document.size());
  EXPECT_EQ(session_message_size(Bytes(document.begin(), document.end() - 3)), 0u);
  // These five bytes are the tag, the length 6 and three letters of the name, so even the name is
  // incomplete.
  EXPECT_EQ(session_message_size(Bytes(document.begin(), document.begin() + 5)), 0u);
  EXPECT_EQ(session_message_size(Bytes{1}), 0u);
  EXPECT_EQ(session_message_size(Bytes{3, 4}), 0u);
}

// Admission is the single byte 0 and a refusal is 1 followed by a code. Bytes after the 0 are
// ignored, the code 5 and a missing code give no verdict, and so does a first byte other than 0 or
// 1.
TEST(LinkVerdictTest, WireForms) {
  EXPECT_EQ(encode_link_verdict(kAdmitted), (Bytes{0}));
  EXPECT_EQ(encode_link_verdict(4), (Bytes{1, 4}));
  struct Case {
    Bytes bytes;
    std::optional<std::uint8_t> verdict;
  };
  const Case cases[] = {
      {{0}, kAdmitted},    {{0, 9}, kAdmitted},    {{1, 0}, 0},
      {{1, 4}, 4},         {{1, 5}, std::nullopt}, {{1}, std::nullopt},
      {{2}, std::nullopt}, {{}, std::nullopt},     {{0x80}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_link_verdict(c.bytes), c.verdict);
}

TEST(AuthMessageTest, LengthsAndTrailingBytes) {
  AuthMessage message;
  message.relay_key.fill(1);
  message.device_key.fill(2);
  message.relay_signature.fill(3);
  message.device_signature.fill(4);
  for (std::uint16_t version : {std::uint16_t{1}, std::uint16_t{200}, std::uint16_t{65535}}) {
    message.version = version;
    Bytes bytes = encode_auth_message(message);
    // The version takes 7 bits per byte and the rest always takes 208 bytes: version 1 gives 209,
    // 200 gives 210 and 65535 gives 211.
    EXPECT_EQ(bytes.size(), 208u + (version < 128 ? 1 : version < 16384 ? 2 : 3));
    // Zero padding up to 4096 bytes must not disturb decoding, since the length follows from the
    // fields themselves.
    bytes.resize(4096, 0);
    auto decoded = decode_auth_message(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->version, version);
    EXPECT_EQ(decoded->device_signature, message.device_signature);
  }
  // The version is still 65535 from the last round, so this is the 211-byte form with its last
  // byte removed.
  Bytes short_one = encode_auth_message(message);
  short_one.pop_back();
  EXPECT_FALSE(decode_auth_message(short_one));
  // A version past 16 bits.
  Bytes wide = {0x80, 0x80, 0x04};
  // With 7 bits per byte, lowest first, the value is 4 << 14 = 65536, one more than 16 bits hold.
  // Filling up to 300 bytes, more than the longest valid form, makes sure that the version and not
  // the length causes the refusal.
  wide.resize(300, 0);
  EXPECT_FALSE(decode_auth_message(wide));
}

// The connection ended with the peer's last frames still queued (its
// session's Close, say) while this side had frames of its own to hand on:
// what arrived is read before the end is reported, whichever of the two the
// pump looks at first.
TEST(LinkFramingTest, FramesThatArrivedAreReadBeforeAClosedConnectionEndsTheChannel) {
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  // Repeated with fresh channels because the pump may look at either direction first, and both
  // orders have to give the same result.
  for (int round = 0; round < 32; ++round) {
    SCOPED_TRACE(round);
    auto transports = make_transports();
    auto [a_out, a_out_receiver] = make_queue<Bytes>(4);
    auto [b_in_sender, b_in] = make_queue<Bytes>(4);
    auto [b_out, b_out_receiver] = make_queue<Bytes>(4);
    auto [a_in_sender, a_in] = make_queue<Bytes>(4);
    LinkChannel a(std::move(transports.first), std::move(a_out), std::move(a_in));
    LinkChannel b(std::move(transports.second), std::move(b_out), std::move(b_in));
    ASSERT_TRUE(a.seal_message(Bytes{0x43, 0x00}));
    ASSERT_EQ(a.try_pump(kLimit, nullptr), LinkChannel::PumpStep::kSent);
    (void)a_in_sender;
    // The test plays the transport here and carries a's one frame into b's incoming queue.
    ASSERT_TRUE(b_in_sender.push(*a_out_receiver.try_receive()));
    // Gives b a frame that it can't deliver once the receiver is gone, so the pump meets a failed
    // send and a waiting frame at the same time.
    ASSERT_TRUE(b.seal_message(Bytes(10, 0x01)));
    // The connection is gone both ways.
    b_in_sender = QueueSender<Bytes>();
    b_out_receiver = QueueReceiver<Bytes>();
    EXPECT_EQ(b.try_pump(kLimit, nullptr), LinkChannel::PumpStep::kReceived);
    EXPECT_EQ(b.take_received(), (Bytes{0x43, 0x00}));
    // With the waiting frame taken, the closed connection is all that is left to report.
    EXPECT_EQ(b.try_pump(kLimit, nullptr), LinkChannel::PumpStep::kFailed);
  }
}

// The same with large frames, opened with a helper as they are taken in:
// the end is not reported while a frame that arrived before it is still
// being opened, so both messages come out.
TEST(LinkFramingTest, LargeFramesThatArrivedAreReadBeforeAClosedConnectionEndsTheChannel) {
  HelperThread helper;
  constexpr std::size_t kLimit = std::size_t{1} << 24;
  // 20 full chunks and 5 bytes make 21 frames, the last of 22 bytes. The short message behind them
  // adds one, so 22 frames wait when the connection closes.
  Bytes large(20 * kMaxLinkChunk + 5);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 13);
  const Bytes close{0x43, 0x04};
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    auto transports = make_transports();
    LinkChannel a(std::move(transports.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    ASSERT_TRUE(a.seal_message(large));
    ASSERT_TRUE(a.seal_message(close));
    // Nobody reads while the frames are pushed, so the queue must have room for all 22; the
    // assertion on push would catch a smaller capacity.
    auto [b_in_sender, b_in] = make_queue<Bytes>(kTransportQueueCapacity);
    auto [b_out, b_out_receiver] = make_queue<Bytes>(4);
    LinkChannel b(std::move(transports.second), std::move(b_out), std::move(b_in));
    b.share_work(helper.post());
    for (Bytes& frame : a.outgoing_frames()) ASSERT_TRUE(b_in_sender.push(std::move(frame)));
    ASSERT_TRUE(b.seal_message(Bytes(10, 0x01)));
    b_in_sender = QueueSender<Bytes>();
    b_out_receiver = QueueReceiver<Bytes>();
    std::vector<Bytes> received;
    // Messages are taken after each step and before the step is examined, so none is lost if the
    // last ones complete together with the failure. An idle step means that frames are still being
    // opened by the helper, hence the yield and another try.
    for (;;) {
      const LinkChannel::PumpStep step = b.try_pump(kLimit, nullptr);
      while (auto message = b.take_received()) received.push_back(std::move(*message));
      if (step == LinkChannel::PumpStep::kFailed) break;
      if (step == LinkChannel::PumpStep::kIdle) std::this_thread::yield();
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], large);
    EXPECT_EQ(received[1], close);
  }
}

// Sealed in shared windows, a queued message gives exactly the frames that
// single frames give (same sizes, nonces and order: the AEAD is
// deterministic) and leaves the sending counter where they leave it.
TEST(LinkFramingTest, MessagesSealedInSharedWindowsGiveTheSameFrames) {
  HelperThread helper;
  // The message bytes that one full window of frames carries. The cases lie at and just past this
  // size, where the sealing has to start another window.
  const std::size_t window = kLinkSealWindow * kMaxLinkChunk;
  struct Case {
    const char* name;
    // The sizes of the parts that are queued as one message. In the last case they add up to 2 *
    // window + 3 * kMaxLinkChunk + 13, which is two whole windows, three full frames and one frame
    // of 13 + 17 = 30 bytes.
    std::vector<std::size_t> parts;
  };
  const Case cases[] = {
      {"empty", {0}},
      {"one frame", {100}},
      {"exactly one window", {window}},
      {"one window and a byte", {window + 1}},
      {"seams inside chunks, empty parts", {10, 0, 2 * window + 3 * kMaxLinkChunk - 4, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> parts;
    Bytes whole;
    for (std::size_t size : c.parts) {
      Bytes part(size);
      for (std::size_t i = 0; i < size; ++i) {
        // whole.size() is the offset of this part in the message, so the pattern runs on across
        // the seams. It repeats after 2048 bytes, which does not divide the chunk size, so
        // neighbouring chunks differ.
        part[i] = static_cast<std::uint8_t>((whole.size() + i) * 31 >> 3);
      }
      whole.insert(whole.end(), part.begin(), part.end());
      parts.push_back(std::move(part));
    }
    // Both calls give the same keys, and both channels start at counter 0, so their frames can be
    // compared byte for byte.
    auto single = make_fixed_transports();
    auto shared = make_fixed_transports();
    LinkChannel one(std::move(single.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    LinkChannel runs(std::move(shared.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    runs.share_work(helper.post());
    one.queue_message(parts);
    runs.queue_message(parts);
    one.queue_message({Bytes{5}});
    runs.queue_message({Bytes{5}});
    // Seals everything queued and adds an empty third message, which the receiver below has to
    // return as well.
    ASSERT_TRUE(one.seal_message({}));
    ASSERT_TRUE(runs.seal_message({}));
    ASSERT_EQ(runs.outgoing_frames().size(), one.outgoing_frames().size());
    EXPECT_TRUE(std::equal(runs.outgoing_frames().begin(), runs.outgoing_frames().end(),
                           one.outgoing_frames().begin()));
    EXPECT_EQ(runs.transport().sending().nonce(), one.outgoing_frames().size());

    // Opened in batches of every length, the messages come out whole.
    LinkChannel receiver(std::move(shared.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    // One receiver is enough for both senders, because their frames have just been shown to be
    // equal.
    receiver.share_work(helper.post());
    std::vector<Bytes> frames(runs.outgoing_frames().begin(), runs.outgoing_frames().end());
    // The step first advances by the old length and then raises it, so batches of 1, 2, 3 and more
    // frames start at 0, 1, 3, 6 and so on. The last batch is cut to the frames that remain, and
    // batch borders fall inside messages as well as between them.
    for (std::size_t at = 0, length = 1; at < frames.size(); at += length, ++length) {
      const std::size_t take = std::min(length, frames.size() - at);
      ASSERT_TRUE(receiver.open_link_frames(std::span(frames).subspan(at, take), 1 << 30));
    }
    EXPECT_EQ(receiver.transport().receiving().nonce(), frames.size());
    EXPECT_EQ(receiver.take_received(), whole);
    EXPECT_EQ(receiver.take_received(), (Bytes{5}));
    EXPECT_EQ(receiver.take_received(), Bytes{});
    EXPECT_FALSE(receiver.take_received());
  }
}

// Received frames opened in a shared window, one of them bad, against the
// same frames opened one at a time: the same answer, the same messages
// received before the bad frame and none from it on, and the same
// receiving counter.
TEST(LinkFramingTest, AFrameThatFailsInASharedWindowEndsItAsSingleFramesWould) {
  HelperThread helper;
  constexpr std::size_t kChunk = 1000;
  // Three messages: frames 0-1, 2-4 and 5; `bad` is spoiled as the case says.
  struct Case {
    const char* name;
    // With 2500 bytes the first message of 2 * 1000 passes, and the second goes over when its
    // third chunk would make it 3000.
    std::size_t limit;
    std::function<void(std::vector<Bytes>&)> spoil;
  };
  const auto seal_stream = [](LinkChannel& sender, int bad_flag_at) {
    // A flag of 1 closes a message, which gives the groups of two, three and one frame. A bad flag
    // is put in while sealing, since changing it afterwards would break the tag instead.
    const std::uint8_t flags[] = {0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
      const std::uint8_t flag = i == bad_flag_at ? 2 : flags[i];
      ASSERT_TRUE(sender.seal_link_frame(flag, Bytes(kChunk, static_cast<std::uint8_t>(i))));
    }
  };
  const Case cases[] = {
      {"intact", 1 << 20, nullptr},
      {"a byte flipped", 1 << 20, [](std::vector<Bytes>& f) { f[3][40] ^= 1; }},
      {"swapped", 1 << 20, [](std::vector<Bytes>& f) { std::swap(f[3], f[4]); }},
      {"replayed", 1 << 20, [](std::vector<Bytes>& f) { f[3] = f[2]; }},
      {"shorter than flag and tag", 1 << 20, [](std::vector<Bytes>& f) { f[3].resize(16); }},
      {"over the limit", 2 * kChunk + 500, nullptr},
      {"flag 2", 1 << 20, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sending = make_fixed_transports();
    LinkChannel sender(std::move(sending.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    // -1 matches no frame index, so the other cases get the regular flags.
    seal_stream(sender, std::string(c.name) == "flag 2" ? 3 : -1);
    std::vector<Bytes> frames(sender.outgoing_frames().begin(), sender.outgoing_frames().end());
    // The spoiled position is frame 3, or frame 4 for the size limit. Both lie in the second
    // message, after the first one is complete.
    if (c.spoil) c.spoil(frames);

    auto single_keys = make_fixed_transports();
    auto run_keys = make_fixed_transports();
    LinkChannel one(std::move(single_keys.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    LinkChannel runs(std::move(run_keys.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    runs.share_work(helper.post());
    bool one_opened = true;
    // This is the reference: frames go in one by one, and the first refused one ends the stream.
    for (const Bytes& frame : frames) {
      if (!(one_opened = one.open_link_frame(frame, c.limit))) break;
    }
    const bool runs_opened = runs.open_link_frames(frames, c.limit);
    EXPECT_EQ(runs_opened, one_opened);
    EXPECT_EQ(runs_opened, std::string(c.name) == "intact");
    // A window may have decrypted frames beyond the bad one already. The counter must still stand
    // where opening single frames leaves it.
    EXPECT_EQ(runs.transport().receiving().nonce(), one.transport().receiving().nonce());
    std::size_t received = 0;
    while (auto message = one.take_received()) {
      ++received;
      EXPECT_EQ(runs.take_received(), message);
    }
    EXPECT_FALSE(runs.take_received());
    // Frame 5 is a complete message of its own, but it follows the bad frame and so must not be
    // received. Counting 1 here also shows that the two frames before a bad frame 4 are not handed
    // out as a message.
    EXPECT_EQ(received, runs_opened ? 3u : 1u) << "only the message before the bad frame";
  }
}

// Kept frame buffers come back with an earlier frame's size and bytes: a
// message sealed and opened, in shared windows and frame by frame, over
// buffers full of stale bytes gives the frames a plain encryption gives and
// comes out whole. The kept buffers stay bounded and only those with room for a
// whole frame are kept.
TEST(LinkFramingTest, KeptFrameBuffersWithStaleBytesChangeNoFrame) {
  HelperThread helper;
  const auto fill_with_stale_buffers = [] {
    // Twice as many buffers as are kept fill the store whatever it held before, and the surplus
    // has to be dropped.
    for (std::size_t i = 0; i < 2 * kKeptFrameBuffers; ++i) {
      give_back_frame_buffer(Bytes(kFrameBufferRoom, 0xee));
    }
    EXPECT_EQ(kept_frame_buffers(), kKeptFrameBuffers);
  };
  // One full window, three full chunks and 20000 bytes, so the sealing goes past one window and
  // ends in a short frame. That last frame would show stale bytes if a reused buffer kept its old
  // length.
  Bytes message(kLinkSealWindow * kMaxLinkChunk + 3 * kMaxLinkChunk + 20000);
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7);
  const std::size_t frame_count = kLinkSealWindow + 4;

  auto expected_keys = make_fixed_transports();
  std::vector<Bytes> expected;
  for (std::size_t at = 0; at < message.size(); at += kMaxLinkChunk) {
    const std::size_t size = std::min(kMaxLinkChunk, message.size() - at);
    // Braces make a list of one byte, the flag; the chunk is appended behind it. This builds each
    // plaintext by hand, without the channel or its kept buffers.
    Bytes plaintext{at + size == message.size() ? kLastChunk : kMoreChunks};
    plaintext.insert(plaintext.end(), message.begin() + static_cast<std::ptrdiff_t>(at),
                     message.begin() + static_cast<std::ptrdiff_t>(at + size));
    // The same fixed keys and a counter from 0 make these the exact frames that the channels have
    // to produce.
    expected.push_back(*expected_keys.first.encrypt(plaintext));
  }
  ASSERT_EQ(expected.size(), frame_count);

  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "in shared windows" : "frame by frame");
    auto keys = make_fixed_transports();
    LinkChannel sender(std::move(keys.first), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    LinkChannel receiver(std::move(keys.second), QueueSender<Bytes>(), QueueReceiver<Bytes>());
    if (shared) {
      sender.share_work(helper.post());
      receiver.share_work(helper.post());
    }
    fill_with_stale_buffers();
    sender.queue_message({message});
    ASSERT_TRUE(sender.seal_message({}));
    std::vector<Bytes> frames(sender.outgoing_frames().begin(), sender.outgoing_frames().end());
    frames.pop_back();  // the empty message behind it
    EXPECT_EQ(frames, expected);

    // Filled again because sealing took buffers out of the store, and opening should meet stale
    // ones too.
    fill_with_stale_buffers();
    ASSERT_TRUE(receiver.open_link_frames(frames, 1 << 30));
    EXPECT_EQ(receiver.take_received(), message);
  }

  give_back_frame_buffer(Bytes(kFrameBufferRoom - 1));
  give_back_frame_buffer(Bytes(2 * kFrameBufferRoom + 1));
  // Taking more buffers than can be kept empties the store. The results are discarded and not
  // given back, so the count can reach 0.
  for (std::size_t i = 0; i < 2 * kKeptFrameBuffers; ++i) (void)take_frame_buffer();
  EXPECT_EQ(kept_frame_buffers(), 0u);
  // The store is empty now, so a buffer that is not kept is refused for its size and not for lack
  // of space. The sizes are one byte too small and one byte more than twice the room.
  give_back_frame_buffer(Bytes(kFrameBufferRoom - 1));
  give_back_frame_buffer(Bytes(2 * kFrameBufferRoom + 1));
  EXPECT_EQ(kept_frame_buffers(), 0u) << "too little or too much room";
  // An empty store still yields a usable buffer, with room for a whole frame.
  const Bytes taken = take_frame_buffer();
  EXPECT_GE(taken.capacity(), kFrameBufferRoom);
}

}  // namespace
}  // namespace tavrel::core
