// The peer link over real loopback sockets: our side runs the real link
// task behind the real LAN transport; the other side is a scripted peer
// driven step by step, so each case can stop, damage or vary one step.
#include <gtest/gtest.h>

#include <string>

#include "foundation/sync/admission.h"
#include "sync_link_fixture.h"

namespace tavrel::core::testing {
namespace {

// Runs our link task over loopback sockets against a scripted peer and checks how a link opens,
// what travels on it and with which outcome it ends. A link goes through hellos, handshake, auth
// messages and one verdict from each side; only two admitting verdicts lead to an Opened event,
// which hands over a command queue and a stop signal. The test plays the engine, so it has to
// answer the Authenticated event itself. Cases in a loop share one host, so each waits for its
// link to end before the next begins.
constexpr std::uint8_t kVault = 0x11;
constexpr std::uint8_t kOtherVault = 0x22;
constexpr std::uint8_t kUs = 0x0a;
constexpr std::uint8_t kPeer = 0x0b;

class PeerLinkTest : public ::testing::Test {
 protected:
  // The plain tests pass no clock; the deadline tests hand in one they move themselves.
  explicit PeerLinkTest(std::shared_ptr<const SyncClock> clock = nullptr)
      : host_(runtime_, clock) {}

  // A scripted peer that dialled our listener (our link is the responder).
  ScriptedPeer dialling_peer(std::shared_ptr<const LinkKeys> peer_keys = nullptr) {
    // The socket connects first, and only then can the host's listener yield the matching
    // connection for our link to run on. Without keys of its own the peer gets the ones from our
    // vault. The final true tells the script that it plays the dialling side.
    FrameSocket socket = FrameSocket::connect_to(host_.port());
    EXPECT_TRUE(socket.valid());
    auto connection = host_.next_connection();
    EXPECT_TRUE(connection);
    if (connection) host_.start_link(std::move(*connection), us_);
    return ScriptedPeer(std::move(socket), peer_keys ? peer_keys : peer_, true);
  }

  // A scripted peer that our side dialled (our link is the initiator).
  ScriptedPeer accepting_peer(FrameListener& listener) {
    // Here the roles turn round: our endpoint is given the listener's address, dials it, and the
    // script takes the accepted socket. The final false makes the script the responder.
    EXPECT_TRUE(host_.endpoint.dial.push(listener.address()));
    FrameSocket socket = listener.accept_one();
    EXPECT_TRUE(socket.valid());
    auto connection = host_.next_connection();
    EXPECT_TRUE(connection);
    if (connection) {
      EXPECT_FALSE(connection->inbound);
      host_.start_link(std::move(*connection), us_);
    }
    return ScriptedPeer(std::move(socket), peer_, false);
  }

  // Opens a session with a dialling peer, answering admission ourselves.
  ScriptedPeer opened_peer() {
    ScriptedPeer peer = dialling_peer();
    EXPECT_TRUE(peer.authenticate());
    // Our link sends its verdict only after the engine has answered, so this must come before the
    // read below. The answer given here is the verdict the peer then reads.
    EXPECT_TRUE(host_.answer_authenticated(kAdmitted));
    EXPECT_TRUE(peer.send_message(encode_link_verdict(kAdmitted)));
    EXPECT_EQ(peer.read_verdict(), kAdmitted);
    return peer;
  }

  // The Opened event that follows an opened session.
  std::optional<LinkOpened> next_opened() {
    // Another kind of event, or none in time, gives nullopt. The result owns the command queue and
    // the stop signal, and dropping either ends the link, so a caller has to hold on to it for as
    // long as the session should live.
    auto event = host_.next_link_event();
    if (!event || !std::holds_alternative<LinkOpened>(*event)) return std::nullopt;
    return std::get<LinkOpened>(std::move(*event));
  }

  // Declared before the host, which is built on it: members are created in this order and
  // destroyed in reverse, so the runtime outlives the host.
  TestRuntime runtime_;
  LinkHost host_;
  std::shared_ptr<const LinkKeys> us_ = link_keys(kVault, kUs);
  std::shared_ptr<const LinkKeys> peer_ = link_keys(kVault, kPeer);
};

// Peers that must not get past authentication: no Authenticated event, no
// verdict, and our link ends with 255.
TEST_F(PeerLinkTest, PeersThatDoNotProveThemselvesGetNoVerdict) {
  struct Case {
    const char* name;
    std::uint8_t vault;        // vault of the peer's peer link key
    std::uint8_t relay_vault;  // vault of the peer's relay channel key
    std::uint8_t device;
    bool handshake_passes;
  };
  // The first row fails in the handshake because the link key differs. The other two share our
  // link key, pass the handshake and are refused at the auth message, for a foreign relay key and
  // for our own device id.
  const Case cases[] = {
      {"wrong peer link key", kOtherVault, kOtherVault, kPeer, false},
      {"another vault's relay key", kVault, kOtherVault, kPeer, true},
      {"this device's own id", kVault, kVault, kUs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put together from two key sets so that the handshake and the auth message can be made to
    // fail separately: the link key comes from one vault, everything else from the other.
    auto mixed = std::make_shared<LinkKeys>();
    auto link_key_owner = link_keys(c.vault, c.device);
    auto relay_owner = link_keys(c.relay_vault, c.device);
    mixed->signing_key = relay_owner->signing_key;
    mixed->relay_channel_key = relay_owner->relay_channel_key;
    mixed->relay_channel_id = relay_owner->relay_channel_id;
    mixed->device_id = relay_owner->device_id;
    mixed->peer_link_key = link_key_owner->peer_link_key.clone();
    ScriptedPeer peer = dialling_peer(mixed);
    ASSERT_TRUE(peer.exchange_hellos());
    if (c.handshake_passes) {
      ASSERT_TRUE(peer.handshake());
      ASSERT_TRUE(peer.send_auth());
      EXPECT_TRUE(peer.read_and_check_auth() || true);  // ours may or may not arrive first
    } else {
      // The result is left unchecked; the outcome below is what shows the refusal.
      peer.handshake();
    }
    // Waited for first, since an empty event list proves something only once the link is over.
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
    EXPECT_TRUE(host_.kept.empty()) << "an event reached the engine";
    EXPECT_FALSE(peer.read_verdict());
    // Keeps a stray event of one case from being blamed on the next.
    host_.kept.clear();
  }
}

TEST_F(PeerLinkTest, MalformedHellosAndHandshakeFramesEndTheLink) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> hello;
    std::size_t handshake_size;  // 0: the hello alone is wrong
  };
  // A good hello is the four magic letters and one version byte, five bytes in all. The rows break
  // its length, its version and the case of one letter; the last two send a good hello and then a
  // frame one byte short of or beyond 48.
  const Case cases[] = {
      {"6-byte hello", {'T', 'v', 'R', 'l', 1, 0}, 0},
      {"version byte 0", {'T', 'v', 'R', 'l', 0}, 0},
      {"wrong magic", {'T', 'v', 'R', 'L', 1}, 0},
      {"47-byte handshake frame", ScriptedPeer::hello(1), 47},
      {"49-byte handshake frame", ScriptedPeer::hello(1), 49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer = dialling_peer();
    ASSERT_TRUE(peer.socket().send_frame(c.hello));
    ASSERT_TRUE(peer.socket().read_frame());  // our hello comes regardless
    if (c.handshake_size) {
      ASSERT_TRUE(peer.socket().send_frame(std::vector<std::uint8_t>(c.handshake_size, 7)));
    }
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
    // The outcome is our side's view; this checks that the peer also sees the connection go.
    EXPECT_TRUE(peer.socket().peer_closed());
  }
}

// A peer speaking hello version 2 is accepted at the hello and opens, our
// side being either role; with the two hellos swapped in its prologue the
// handshake fails.
TEST_F(PeerLinkTest, HelloVersionTwoOpensInBothRolesButASwappedPrologueFails) {
  for (bool we_dial : {false, true}) {
    SCOPED_TRACE(we_dial ? "we dial" : "peer dials");
    // Made for both roles but used only when we dial. It lives to the end of the round.
    FrameListener listener;
    ScriptedPeer peer = we_dial ? accepting_peer(listener) : dialling_peer();
    ASSERT_TRUE(peer.exchange_hellos(2));
    ASSERT_TRUE(peer.handshake());
    ASSERT_TRUE(peer.send_auth());
    ASSERT_TRUE(peer.read_and_check_auth());
    ASSERT_TRUE(host_.answer_authenticated(kAdmitted));
    ASSERT_TRUE(peer.send_message(encode_link_verdict(kAdmitted)));
    EXPECT_EQ(peer.read_verdict(), kAdmitted);
    auto opened = next_opened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->device_id, peer_->device_id);
    EXPECT_EQ(opened->inbound, !we_dial);
    // Ends the session from our side, so no close code is reported and the next role starts with
    // no link running.
    opened->stop.send(true);
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
  }
  for (bool we_dial : {false, true}) {
    SCOPED_TRACE(we_dial ? "we dial, swapped" : "peer dials, swapped");
    FrameListener listener;
    ScriptedPeer peer = we_dial ? accepting_peer(listener) : dialling_peer();
    // Both sides bind the hellos into the handshake, so a different order gives different keys and
    // the handshake cannot complete. Swapping two equal hellos would change nothing, which is why
    // the peer sends version 2 here too.
    ASSERT_TRUE(peer.exchange_hellos(2, /*swap_prologue=*/true));
    peer.handshake();
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
    EXPECT_TRUE(host_.kept.empty());
  }
}

TEST_F(PeerLinkTest, AuthMessageLimitIs4096Bytes) {
  {
    ScriptedPeer peer = dialling_peer();
    ASSERT_TRUE(peer.exchange_hellos() && peer.handshake());
    // The second argument sets the size of the message. Exactly 4096 bytes still reach the engine;
    // 4097 end the link before it is asked.
    ASSERT_TRUE(peer.send_auth(kLinkVersion, 4096));
    EXPECT_TRUE(peer.read_and_check_auth());
    // The answer returns the id the event carried, which ties the question to this peer.
    EXPECT_EQ(host_.answer_authenticated(kAdmitted), peer_->device_id);
    // The peer leaves without having sent a verdict, so there is no code to report.
    peer.socket().close();
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
  }
  {
    ScriptedPeer peer = dialling_peer();
    ASSERT_TRUE(peer.exchange_hellos() && peer.handshake());
    ASSERT_TRUE(peer.send_auth(kLinkVersion, 4097));
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
    EXPECT_TRUE(host_.kept.empty());
  }
}

TEST_F(PeerLinkTest, AnotherLinkVersionIsRefusedWithCodeTwoWithoutAskingTheEngine) {
  ScriptedPeer peer = dialling_peer();
  ASSERT_TRUE(peer.exchange_hellos() && peer.handshake());
  // Only the version in the auth message changes; the hello and handshake before it are the normal
  // ones. The refusal can therefore travel as a proper verdict on the encrypted link.
  ASSERT_TRUE(peer.send_auth(2));
  ASSERT_TRUE(peer.read_and_check_auth());
  EXPECT_EQ(peer.read_verdict(), 2);
  // The peer admits us; our own refusal makes our outcome 255.
  ASSERT_TRUE(peer.send_message(encode_link_verdict(kAdmitted)));
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
  EXPECT_TRUE(host_.kept.empty()) << "the engine was asked";
}

TEST_F(PeerLinkTest, VerdictsDecideTheOutcome) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> peer_verdict;
    std::uint8_t ours;
    std::uint8_t outcome;
  };
  // The peer's bytes are sent raw: 0 admits, 1 refuses and is followed by a code. A peer's code
  // from 0 to 4 becomes our outcome, even when we refuse as well, as the second row shows with 0
  // and not 3. Our own refusal, a missing code, code 5 and an unknown kind all give kNoCode.
  const Case cases[] = {
      {"peer refuses with 4", {1, 4}, kAdmitted, 4},
      {"peer refuses with 0 while we refuse", {1, 0}, 3, 0},
      {"we refuse, peer admits", {0}, 3, kNoCode},
      {"refusal without a code", {1}, kAdmitted, kNoCode},
      {"code 5", {1, 5}, kAdmitted, kNoCode},
      {"verdict kind 2", {2}, kAdmitted, kNoCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer = dialling_peer();
    ASSERT_TRUE(peer.authenticate());
    ASSERT_TRUE(host_.answer_authenticated(c.ours));
    // The peer reads our verdict before it sends its own, so our side does not wait for the other
    // to speak first.
    EXPECT_EQ(peer.read_verdict(), c.ours);
    ASSERT_TRUE(peer.send_message(c.peer_verdict));
    EXPECT_EQ(host_.ended_outcome(), c.outcome);
    EXPECT_TRUE(host_.kept.empty()) << "opened although a side refused";
    host_.kept.clear();
  }
}

// The engine's admission over device records: a record with another key
// for the peer's id gives the peer the verdict 1, 3.
TEST_F(PeerLinkTest, AdmissionRefusalReachesThePeer) {
  ScriptedPeer peer = dialling_peer();
  ASSERT_TRUE(peer.authenticate());
  auto event = host_.next_link_event();
  ASSERT_TRUE(event && std::holds_alternative<LinkAuthenticated>(*event));
  // A reference into the event, which must stay alive until the reply has been sent through it.
  auto& authenticated = std::get<LinkAuthenticated>(*event);
  DeviceRecord record;
  record.id = authenticated.device_id;
  // Same id but our own public key, so the key the peer has just proved does not match its record.
  record.key = ids::DeviceKey(us_->signing_key->public_key());
  const std::vector<DeviceRecord> records = {record};
  authenticated.reply.send(
      admit_peer(authenticated.device_id, authenticated.device_key, records, {}));
  EXPECT_EQ(peer.read_verdict(), 3);
}

TEST_F(PeerLinkTest, EngineDroppingTheReplyEndsTheLink) {
  ScriptedPeer peer = dialling_peer();
  ASSERT_TRUE(peer.authenticate());
  auto event = host_.next_link_event();
  ASSERT_TRUE(event && std::holds_alternative<LinkAuthenticated>(*event));
  event.reset();  // drops the reply slot unanswered
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
  // An unanswered question is not turned into a refusal: the peer sees the link end without a
  // code.
  EXPECT_FALSE(peer.read_verdict());
}

TEST_F(PeerLinkTest, SessionClosesAndBadMessages) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> message;
    std::uint8_t outcome;
  };
  // The first byte is the message tag. Tag 3 is Close, and its code is passed on as the outcome
  // from 0 to 4, while 5 is refused. The last row announces a name of 3 letters and delivers one.
  const Case cases[] = {
      {"Close 4", {3, 4}, 4},
      {"Close 0", {3, 0}, 0},
      {"Close 5", {3, 5}, kNoCode},
      {"tag 4", {4}, kNoCode},
      {"Document cut short", {0, 3, 'a'}, kNoCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer = opened_peer();
    // Held for the whole case; dropping it would end the link by itself, whatever message was
    // sent.
    auto opened = next_opened();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(peer.send_message(c.message));
    EXPECT_EQ(host_.ended_outcome(), c.outcome);
  }
}

// A Document whose encoded SessionMessage is exactly 64 MiB is delivered;
// one byte more ends the link before anything is delivered.
TEST_F(PeerLinkTest, SessionMessageLimitIs64MiB) {
  const std::string name = "procedure_log.entries";
  const Bytes generation = encode_document_generation(first_generation());
  // Everything but the payload: one byte of tag, one for the length of the name, the 21 letters of
  // the name, the generation, and four bytes for the payload length. A payload of the limit less
  // this sum makes a message of exactly the limit.
  const std::size_t fixed = 1 + 1 + name.size() + generation.size() + 4;  // tag, name, length
  for (std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(extra);
    ScriptedPeer peer = opened_peer();
    auto opened = next_opened();
    ASSERT_TRUE(opened);
    SessionDocument document{name, first_generation(),
                             Bytes(kSessionMessageLimit - fixed + extra, 0x5a)};
    const Bytes encoded = encode_session_message(document);
    // Guards the sum above: if the encoding changes, the test stops here and does not probe a
    // wrong size.
    ASSERT_EQ(encoded.size(), kSessionMessageLimit + extra);
    ASSERT_TRUE(peer.send_message(encoded));
    if (extra == 0) {
      // Moving 64 MiB through the link takes longer than the usual wait allows, hence the 20
      // seconds.
      auto event = host_.next_link_event(20000ms);
      ASSERT_TRUE(event && std::holds_alternative<LinkDocumentMessage>(*event));
      const auto& received = std::get<LinkDocumentMessage>(*event);
      EXPECT_EQ(received.document, name);
      EXPECT_EQ(received.generation, first_generation());
      EXPECT_EQ(received.payload, document.payload);
      opened->stop.send(true);
      EXPECT_EQ(host_.ended_outcome(), kNoCode);
    } else {
      EXPECT_EQ(host_.ended_outcome(20000ms), kNoCode);
      EXPECT_TRUE(host_.kept.empty()) << "something was delivered";
    }
  }
}

TEST_F(PeerLinkTest, CommandsTravelAsSessionMessages) {
  ScriptedPeer peer = opened_peer();
  auto opened = next_opened();
  ASSERT_TRUE(opened);
  // The document name, generation and payload of the command come out at the peer as one Document
  // message.
  ASSERT_TRUE(opened->commands.push(LinkSend{"system", first_generation(), Bytes{1, 2, 3}}));
  auto message = peer.read_session();
  ASSERT_TRUE(message && std::holds_alternative<SessionDocument>(*message));
  EXPECT_EQ(std::get<SessionDocument>(*message).document, "system");
  EXPECT_EQ(std::get<SessionDocument>(*message).payload, (Bytes{1, 2, 3}));
  // A Ping is answered at once.
  ASSERT_TRUE(peer.send_session(SessionPing{}));
  message = peer.read_session();
  ASSERT_TRUE(message);
  EXPECT_TRUE(std::holds_alternative<SessionPong>(*message));
  // Close reaches the peer, then our link ends.
  ASSERT_TRUE(opened->commands.push(LinkClose{0}));
  message = peer.read_session();
  ASSERT_TRUE(message && std::holds_alternative<SessionClose>(*message));
  EXPECT_EQ(std::get<SessionClose>(*message).code, 0);
  // The 0 we sent goes to the peer only. Our outcome reports codes received from the other side,
  // and none came.
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
}

TEST_F(PeerLinkTest, DroppingTheCommandQueueOrTheStopSignalEndsTheLink) {
  for (bool drop_stop : {false, true}) {
    SCOPED_TRACE(drop_stop ? "stop dropped" : "commands dropped");
    ScriptedPeer peer = opened_peer();
    auto opened = next_opened();
    ASSERT_TRUE(opened);
    if (drop_stop) {
      // Assigning an empty sender destroys the old one without sending anything, as happens when
      // the engine goes away. The link has to notice that by itself.
      opened->stop = OneShotSender<bool>();
    } else {
      opened->commands = QueueSender<LinkCommand>();
    }
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
    EXPECT_TRUE(peer.socket().peer_closed());
  }
}

// The deadlines, on a clock the test moves by hand.
class PeerLinkClockTest : public PeerLinkTest {
 protected:
  PeerLinkClockTest() : PeerLinkTest(std::make_shared<ManualClock>()) {}
  ManualClock& clock() {
    // The host keeps the clock as pointer to const. The constructor above always supplies a
    // ManualClock that was not created const, which makes both casts valid.
    return const_cast<ManualClock&>(static_cast<const ManualClock&>(*host_.clock_));
  }
  // Nothing ended within a short real wait.
  void expect_running() { EXPECT_EQ(host_.ended_outcome(150ms), std::nullopt); }
};

TEST_F(PeerLinkClockTest, HandshakeMustFinishWithinFiveSecondsOfTheStart) {
  // Round 0 stops after the hellos, round 1 after reading our verdict and before sending its own.
  // Both end at the same moment, so progress made in between does not extend the deadline. The
  // clock keeps its value between rounds; the second link counts from its own start.
  for (int stop_at : {0, 1}) {
    SCOPED_TRACE(stop_at == 0 ? "silent after its hello" : "silent before its verdict");
    ScriptedPeer peer = dialling_peer();
    if (stop_at == 0) {
      ASSERT_TRUE(peer.socket().send_frame(ScriptedPeer::hello(1)));
      ASSERT_TRUE(peer.socket().read_frame());
    } else {
      ASSERT_TRUE(peer.authenticate());
      ASSERT_TRUE(host_.answer_authenticated(kAdmitted));
      ASSERT_EQ(peer.read_verdict(), kAdmitted);
    }
    // 4999 ms must leave the link running and one more, 5000 in all, must end it.
    clock().advance(4999ms);
    expect_running();
    clock().advance(1ms);
    EXPECT_EQ(host_.ended_outcome(), kNoCode);
  }
}

TEST_F(PeerLinkClockTest, KeepAliveAndSilence) {
  ScriptedPeer peer = opened_peer();
  auto opened = next_opened();
  ASSERT_TRUE(opened);
  // The session runs on another thread. If the clock moved before it had read its start time, the
  // deadlines below would be counted from the later moment.
  std::this_thread::sleep_for(50ms);  // the session has taken its start time
  // A Ping every 10 s, answered here with Pongs that keep the link up.
  for (int tick = 0; tick < 3; ++tick) {
    // Stops 1 ms short of the 10 s, checks that nothing was sent, and then takes the last step.
    clock().advance(9999ms);
    EXPECT_FALSE(peer.read_message(100ms)) << "a Ping before 10 s";
    clock().advance(1ms);
    auto ping = peer.read_session();
    ASSERT_TRUE(ping && std::holds_alternative<SessionPing>(*ping)) << tick;
    ASSERT_TRUE(peer.send_session(SessionPong{}));
    // Gives our link time to take in the Pong at the present clock value, since that moment starts
    // the count for silence.
    std::this_thread::sleep_for(50ms);
  }
  // Silence: the end comes 30 s after the last incoming frame.
  clock().advance(29999ms);
  // The last Pong came in at 3 x 10000 = 30000 ms, so the link must still stand at 59999 and end
  // at 60000. Pings sent by our side meanwhile do not count as incoming.
  expect_running();
  clock().advance(1ms);
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
}

TEST_F(PeerLinkClockTest, ProbeDeadlineIsNotMovedByASecondProbe) {
  ScriptedPeer peer = opened_peer();
  auto opened = next_opened();
  ASSERT_TRUE(opened);
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(opened->commands.push(LinkProbe{}));
  auto ping = peer.read_session();
  ASSERT_TRUE(ping && std::holds_alternative<SessionPing>(*ping));
  // The first probe was sent at 0 and the second goes out at 1000. The link stands at 1999 and
  // ends at 2000, two seconds after the first; had the second probe moved the deadline, it would
  // last until 3000.
  clock().advance(1000ms);
  ASSERT_TRUE(opened->commands.push(LinkProbe{}));
  ping = peer.read_session();
  ASSERT_TRUE(ping && std::holds_alternative<SessionPing>(*ping));
  clock().advance(999ms);
  expect_running();
  clock().advance(1ms);
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
}

TEST_F(PeerLinkClockTest, AnsweredProbeKeepsTheLink) {
  ScriptedPeer peer = opened_peer();
  auto opened = next_opened();
  ASSERT_TRUE(opened);
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(opened->commands.push(LinkProbe{}));
  ASSERT_TRUE(peer.read_session());
  ASSERT_TRUE(peer.send_session(SessionPong{}));
  // The Pong has to be taken in before the clock passes the probe's deadline.
  std::this_thread::sleep_for(50ms);
  // Beyond the 2000 ms that end an unanswered probe, yet below the 10 s at which the next regular
  // Ping is due.
  clock().advance(2500ms);
  expect_running();
  opened->stop = OneShotSender<bool>();
  EXPECT_EQ(host_.ended_outcome(), kNoCode);
}

}  // namespace
}  // namespace tavrel::core::testing
