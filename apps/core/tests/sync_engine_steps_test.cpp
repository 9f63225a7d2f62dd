// The running engine's steps on a clock moved by hand: admission and the
// tie-break between two links to one device, removals, pushes, the in-sync
// record, dialling with fallbacks and back-off, the inbound limit, every
// outcome of the waits, and the writes of changes the store refused.
#include <gtest/gtest.h>

#include <variant>

#include "sync_engine_host_fixture.h"

namespace tavrel::core::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::size_t count_sends(const std::vector<LinkCommand>& commands) {
  std::size_t n = 0;
  for (const auto& command : commands) n += std::holds_alternative<LinkSend>(command) ? 1 : 0;
  return n;
}

std::optional<std::uint8_t> close_code(const std::vector<LinkCommand>& commands) {
  for (const auto& command : commands) {
    if (const auto* close = std::get_if<LinkClose>(&command)) return close->code;
  }
  return std::nullopt;
}

bool has_probe(const std::vector<LinkCommand>& commands) {
  for (const auto& command : commands) {
    if (std::holds_alternative<LinkProbe>(command)) return true;
  }
  return false;
}

class EngineStepsTest : public ::testing::Test {
 protected:
  const ids::DeviceId us_ = device(0x40);
  const ids::DeviceId peer_ = device(0x50);
  FakeEngineHost host_{us_};
  EngineState state_;
  EngineDriver drive_{host_, state_};
};

// Two devices dialling each other: on either device, in either order of
// admission and with or without the first link open meanwhile, the link
// that survives is the one the lower id dialled.
TEST(EngineTieBreak, TheLinkTheLowerIdDialledSurvivesOnBothSides) {
  struct Case {
    bool we_are_lower;
    bool first_inbound;
    bool first_open_before_second;
  };
  const Case cases[] = {
      {true, false, false},  {true, false, true},  {true, true, false},  {true, true, true},
      {false, false, false}, {false, false, true}, {false, true, false}, {false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lower " << c.we_are_lower << " first inbound "
                                      << c.first_inbound << " open " << c.first_open_before_second);
    const ids::DeviceId us = device(c.we_are_lower ? 0x10 : 0x90);
    const ids::DeviceId peer = device(c.we_are_lower ? 0x90 : 0x10);
    FakeEngineHost host(us);
    EngineState state;
    EngineDriver drive(host, state);
    // The winner is our outbound link when we are lower, else the inbound one.
    const bool winner_inbound = !c.we_are_lower;

    const std::uint64_t first = drive.connect(c.first_inbound, lan(1));
    EXPECT_EQ(drive.authenticate(first, c.first_inbound, peer), kAdmitted);
    std::optional<SessionProbe> first_session;
    if (c.first_open_before_second) first_session = drive.open(first, peer, c.first_inbound);

    const std::uint64_t second = drive.connect(!c.first_inbound, lan(2));
    const bool second_wins = winner_inbound == !c.first_inbound;
    const auto verdict = drive.authenticate(second, !c.first_inbound, peer);
    if (!second_wins) {
      EXPECT_EQ(verdict, 4);
      // A running session is probed so that a dead link shows itself.
      if (first_session) {
        EXPECT_TRUE(has_probe(first_session->drain()));
      }
      if (!first_session) first_session = drive.open(first, peer, c.first_inbound);
      ASSERT_EQ(state.sessions.count(peer), 1u);
      EXPECT_EQ(state.sessions.at(peer).link_id, first);
      EXPECT_TRUE(state.sessions.at(peer).running());
      continue;
    }
    EXPECT_EQ(verdict, kAdmitted);
    SessionProbe second_session = drive.open(second, peer, !c.first_inbound);
    ASSERT_EQ(state.sessions.count(peer), 1u);
    EXPECT_EQ(state.sessions.at(peer).link_id, second);
    EXPECT_TRUE(state.sessions.at(peer).running());
    EXPECT_TRUE(state.session_replacements.empty());
    EXPECT_EQ(count_sends(second_session.drain()), host.documents.size());
    // The losing link's channel is gone, so it ends.
    if (first_session) {
      EXPECT_TRUE(first_session->ended());
    }
    if (!first_session) {
      // It never opened: an Opened now finds no entry and is refused.
      SessionProbe late = drive.open(first, peer, c.first_inbound);
      EXPECT_TRUE(late.ended());
      EXPECT_EQ(state.sessions.at(peer).link_id, second);
    }
  }
}

TEST_F(EngineStepsTest, ASessionRunningOnTheLosingLinkMovesToTheWinnerWhenItEnds) {
  // We are lower: our outbound link wins over the peer's inbound one.
  const ids::DeviceId higher = device(0x90);
  std::uint64_t losing = 0;
  SessionProbe losing_session = drive_.running_session(higher, &losing);
  const std::uint64_t winning = drive_.connect(false, lan(3));
  EXPECT_EQ(drive_.authenticate(winning, false, higher), kAdmitted);
  EXPECT_EQ(state_.session_replacements.at(higher).link_id, winning);

  drive_.end(losing, kNoCode);
  ASSERT_EQ(state_.sessions.count(higher), 1u);
  EXPECT_EQ(state_.sessions.at(higher).link_id, winning);
  EXPECT_FALSE(state_.sessions.at(higher).running());
  EXPECT_EQ(host_.dropped_states, std::vector<ids::DeviceId>{higher});
  EXPECT_EQ(state_.redial_deadline, host_.clock + seconds(3));

  SessionProbe winning_session = drive_.open(winning, higher, false);
  EXPECT_TRUE(state_.sessions.at(higher).running());
  EXPECT_EQ(count_sends(winning_session.drain()), host_.documents.size());
}

TEST_F(EngineStepsTest, AdmissionVerdicts) {
  struct Case {
    const char* name;
    bool removed;
    std::optional<std::uint8_t> recorded_key;
    std::uint8_t verdict;
  };
  const Case cases[] = {
      {"removed, though recorded with its exact key", true, 1, 0},
      {"recorded without a key", false, std::nullopt, kAdmitted},
      {"recorded with another key", false, 2, 3},
      {"recorded with its key", false, 1, kAdmitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngineHost host(us_);
    EngineState state;
    EngineDriver drive(host, state);
    if (c.removed) host.removed = {peer_};
    DeviceRecord record{peer_, std::nullopt, "b", "linux", std::nullopt, std::nullopt};
    if (c.recorded_key) record.key = device_key(*c.recorded_key);
    host.records = {record};
    const std::uint64_t link = drive.connect(true);
    EXPECT_EQ(drive.authenticate(link, true, peer_, device_key(1)), c.verdict);
    EXPECT_EQ(state.sessions.count(peer_), c.verdict == kAdmitted ? 1u : 0u);
    EXPECT_TRUE(state.links.at(link).identified);
  }
  // A device the registry does not know is admitted.
  const std::uint64_t link = drive_.connect(true);
  EXPECT_EQ(drive_.authenticate(link, true, device(0x77)), kAdmitted);
}

TEST_F(EngineStepsTest, APeerRemovedBetweenAdmissionAndOpenedIsClosedAndGetsNoDocument) {
  const std::uint64_t link = drive_.connect(true);
  EXPECT_EQ(drive_.authenticate(link, true, peer_), kAdmitted);
  // A merged `system` change lists the peer as removed meanwhile.
  host_.removed = {peer_};
  EXPECT_EQ(on_document_change(host_, state_,
                               ChangeReceipt(DocumentChange{"system", ChangeKind::kMerged})),
            StepResult::kContinue);
  SessionProbe session = drive_.open(link, peer_, true);
  const std::vector<LinkCommand> sent = session.drain();
  EXPECT_EQ(close_code(sent), 0);
  EXPECT_EQ(count_sends(sent), 0u);
  EXPECT_TRUE(host_.pushes.empty());
}

TEST_F(EngineStepsTest, SystemChangesListingRemovals) {
  SessionProbe session = drive_.running_session(peer_);
  session.drain();
  // Our own removal recorded here (before a reset) keeps the sessions.
  host_.removed = {us_};
  EXPECT_EQ(on_document_change(host_, state_,
                               ChangeReceipt(DocumentChange{"system", ChangeKind::kLocalEdit})),
            StepResult::kContinue);
  EXPECT_EQ(host_.markers_stored, 0);
  // Another device's removal closes its session with reason 0.
  host_.removed = {peer_};
  EXPECT_EQ(on_document_change(host_, state_,
                               ChangeReceipt(DocumentChange{"system", ChangeKind::kLocalEdit})),
            StepResult::kContinue);
  EXPECT_EQ(close_code(session.drain()), 0);
  // Our removal merged from a peer, or behind lost announcements: leave.
  for (const ChangeReceipt& receipt : {ChangeReceipt(DocumentChange{"system", ChangeKind::kMerged}),
                                       ChangeReceipt(ChangeLag{3})}) {
    host_.markers_stored = 0;
    host_.removed = {us_};
    EXPECT_EQ(on_document_change(host_, state_, receipt), StepResult::kLeave);
    EXPECT_EQ(host_.markers_stored, 1);
  }
  EXPECT_EQ(on_document_change(host_, state_, std::nullopt), StepResult::kStop);
}

TEST_F(EngineStepsTest, EndReasons) {
  // Reason 0 marks this device removed even while another session runs.
  SessionProbe other = drive_.running_session(device(0x60));
  const std::uint64_t link = drive_.connect(true);
  drive_.end(link, 0);
  EXPECT_EQ(drive_.result, StepResult::kLeave);
  EXPECT_EQ(host_.markers_stored, 1);

  // Reason 2 with no session running shows incompatible until a session
  // opens; with one running the phase stays connected.
  FakeEngineHost host(us_);
  EngineState state;
  EngineDriver drive(host, state);
  drive.end(drive.connect(true), 2);
  EXPECT_EQ(running_status(host, state).phase, SyncPhase::incompatible);
  SessionProbe session = drive.running_session(peer_);
  EXPECT_EQ(state.last_refusal, kNoCode);
  drive.end(drive.connect(true), 2);
  EXPECT_EQ(state.last_refusal, kNoCode);
  EXPECT_EQ(running_status(host, state).phase, SyncPhase::connected);
}

TEST_F(EngineStepsTest, TenChangesWithinTheDelayArePushedOnce) {
  SessionProbe session = drive_.running_session(peer_);
  session.drain();
  host_.pushes.clear();
  for (int i = 0; i < 10; ++i) {
    on_document_change(
        host_, state_,
        ChangeReceipt(DocumentChange{"procedure_log.entries", ChangeKind::kLocalEdit}));
    host_.advance(milliseconds(29));
  }
  EXPECT_EQ(next_wakeup(state_), host_.clock - milliseconds(290) + milliseconds(300));
  host_.advance(milliseconds(9));  // 299 ms after the first change
  on_timer(host_, state_);
  EXPECT_TRUE(host_.pushes.empty());
  host_.advance(milliseconds(1));
  on_timer(host_, state_);
  ASSERT_EQ(host_.pushes.size(), 1u);
  EXPECT_EQ(host_.pushes[0], std::vector<std::string>{"procedure_log.entries"});
  EXPECT_EQ(count_sends(session.drain()), 1u);
  EXPECT_FALSE(next_wakeup(state_));
}

// Changes the store refused are written again on a growing schedule while
// it keeps refusing; meanwhile the status says so (and syncing, for a reader
// that knows no more). Once they are written, the documents that held them
// are pushed; the schedule starts over when the next ones come.
TEST_F(EngineStepsTest, UnsavedChangesAreWrittenAgainOnTheScheduleThenPushed) {
  SessionProbe session = drive_.running_session(peer_);
  session.drain();
  host_.pushes.clear();
  host_.unsaved = {"procedure_log.entries"};
  track_unsaved_changes(host_, state_);
  EngineStatus status = running_status(host_, state_);
  EXPECT_TRUE(status.unsaved_changes);
  EXPECT_TRUE(status.syncing);

  int writes = 0;
  for (const seconds delay : {seconds(1), seconds(2), seconds(5), seconds(10), seconds(10)}) {
    SCOPED_TRACE(::testing::Message() << "try " << writes + 1);
    ASSERT_EQ(next_wakeup(state_), host_.clock + delay);
    host_.advance(delay - milliseconds(1));
    on_timer(host_, state_);
    track_unsaved_changes(host_, state_);
    EXPECT_EQ(host_.unsaved_writes, writes);
    host_.advance(milliseconds(1));
    on_timer(host_, state_);
    track_unsaved_changes(host_, state_);
    EXPECT_EQ(host_.unsaved_writes, ++writes);
  }
  EXPECT_TRUE(host_.pushes.empty());

  host_.unsaved_write_succeeds = true;
  host_.advance(seconds(10));
  on_timer(host_, state_);
  track_unsaved_changes(host_, state_);
  status = running_status(host_, state_);
  EXPECT_FALSE(status.unsaved_changes);
  EXPECT_FALSE(status.syncing);
  host_.advance(kPushDelay);
  on_timer(host_, state_);
  ASSERT_EQ(host_.pushes.size(), 1u);
  EXPECT_EQ(host_.pushes[0], std::vector<std::string>{"procedure_log.entries"});
  EXPECT_EQ(count_sends(session.drain()), 1u);
  EXPECT_FALSE(next_wakeup(state_));

  host_.unsaved = {"system"};
  host_.unsaved_write_succeeds = false;
  track_unsaved_changes(host_, state_);
  EXPECT_EQ(next_wakeup(state_), host_.clock + seconds(1));
  // Written meanwhile by a write of their own document: nothing is tried.
  host_.unsaved.clear();
  track_unsaved_changes(host_, state_);
  EXPECT_FALSE(next_wakeup(state_));
  EXPECT_FALSE(running_status(host_, state_).unsaved_changes);
}

TEST_F(EngineStepsTest, TheInSyncTimeIsWrittenAtMostOnceAMinute) {
  std::uint64_t link = 0;
  SessionProbe session = drive_.running_session(peer_, &link);
  host_.peers_in_sync[peer_] = true;
  host_.synced_write_succeeds = false;
  drive_.message(link);  // a failed write is retried at the next message
  EXPECT_TRUE(host_.last_sync);
  host_.synced_write_succeeds = true;
  const auto first = host_.utc;
  for (const auto step : {seconds(0), seconds(30), seconds(29), seconds(1), seconds(10)}) {
    host_.advance(step);
    drive_.message(link);
  }
  ASSERT_EQ(host_.synced_writes.size(), 2u);
  EXPECT_EQ(host_.synced_writes[0].second, first);
  EXPECT_EQ(host_.synced_writes[1].second, first + seconds(60));
  EXPECT_EQ(host_.last_sync, host_.utc);
  // Each message was answered on the session.
  EXPECT_EQ(count_sends(session.drain()), host_.documents.size() + 6);
}

TEST_F(EngineStepsTest, AMessageFromALinkWithoutARunningSessionIsDropped) {
  const std::uint64_t link = drive_.connect(true);
  drive_.authenticate(link, true, peer_);
  drive_.message(link);
  drive_.message(99);
  EXPECT_TRUE(host_.received_from.empty());
}

BeaconSighting sighting(std::vector<std::string> addresses) {
  return BeaconSighting{{{"v", "1"}}, std::move(addresses), 4000};
}

std::vector<SocketAddress> dialled(QueueReceiver<SocketAddress>& queue) {
  std::vector<SocketAddress> out;
  while (auto address = queue.try_receive()) out.push_back(*address);
  return out;
}

TEST_F(EngineStepsTest, DiallingFallsBackThroughTheGroupAndBacksOff) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  const SocketAddress a = lan(1), b = lan(2), c = lan(3);
  handle_engine_command(
      host_, state_, PeerSightedCommand{sighting({"192.168.1.1", "192.168.1.2", "192.168.1.3"})});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
  on_transport_event(host_, state_, TransportDialFailed{a});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{b});
  on_transport_event(host_, state_, TransportDialFailed{b});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{c});
  // The failed addresses stay cached, to be dialled again.
  EXPECT_EQ(std::vector<SocketAddress>(state_.address_cache.begin(), state_.address_cache.end()),
            (std::vector<SocketAddress>{a, b, c}));
  EXPECT_TRUE(address_backing_off(state_, host_.clock, a));
  // While C is dialled, a sighting naming it dials nothing.
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.3"})});
  EXPECT_TRUE(dialled(dial_queue).empty());
  on_transport_event(host_, state_, TransportDialFailed{c});

  // 2 s after the failures A is still held back; at 3 s it is dialled again.
  host_.advance(seconds(2));
  handle_engine_command(host_, state_,
                        PeerSightedCommand{sighting({"192.168.1.1", "192.168.1.4"})});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{lan(4)});
  on_transport_event(host_, state_, TransportDialFailed{lan(4)});
  host_.advance(seconds(1));
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});

  // A sighting that does not verify does nothing.
  handle_engine_command(host_, state_,
                        PeerSightedCommand{BeaconSighting{{}, {"192.168.1.9"}, 4000}});
  EXPECT_TRUE(dialled(dial_queue).empty());
}

TEST_F(EngineStepsTest, AnOutboundLinkEndingBeforeItOpenedBacksItsAddressOff) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  dialled(dial_queue);
  const std::uint64_t link = drive_.connect(false, lan(1));
  EXPECT_TRUE(address_busy(state_, lan(1)));
  drive_.end(link, kNoCode);
  EXPECT_FALSE(address_busy(state_, lan(1)));
  EXPECT_TRUE(address_backing_off(state_, host_.clock, lan(1)));
  host_.advance(seconds(3));
  EXPECT_FALSE(address_backing_off(state_, host_.clock, lan(1)));
}

TEST_F(EngineStepsTest, AStalledHandshakeIsRedialledOnAGrowingSchedule) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  const SocketAddress a = lan(1);
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  ASSERT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});

  // The dialled link connects and ends with no reason code before its
  // session opens; no sighting follows. The address is dialled again when
  // `delay` has passed, and not a millisecond before.
  auto& queue = dial_queue;  // a lambda may not capture a structured binding in clang 14
  const auto stall_then_redial = [&](std::chrono::seconds delay) {
    SCOPED_TRACE(::testing::Message() << "delay " << delay.count() << " s");
    drive_.end(drive_.connect(false, a), kNoCode);
    ASSERT_EQ(state_.redial_deadline, host_.clock + delay);
    host_.advance(delay - milliseconds(1));
    on_timer(host_, state_);
    EXPECT_TRUE(dialled(queue).empty());
    host_.advance(milliseconds(1));
    on_timer(host_, state_);
    EXPECT_EQ(dialled(queue), std::vector<SocketAddress>{a});
  };
  stall_then_redial(seconds(3));
  stall_then_redial(seconds(6));
  stall_then_redial(seconds(12));

  // A session opened through the address starts the count again: after it
  // ends (redialled 3 s later, as after any session), the next stall waits
  // 3 s, not 24.
  const std::uint64_t link = drive_.connect(false, a);
  EXPECT_EQ(drive_.authenticate(link, false, peer_), kAdmitted);
  SessionProbe session = drive_.open(link, peer_, false);
  EXPECT_TRUE(state_.sessions.at(peer_).running());
  drive_.end(link, kNoCode);
  ASSERT_EQ(state_.redial_deadline, host_.clock + seconds(3));
  host_.advance(seconds(3));
  on_timer(host_, state_);
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
  stall_then_redial(seconds(3));

  // A dial that fails counts as a stall: the schedule goes on.
  on_transport_event(host_, state_, TransportDialFailed{a});
  ASSERT_EQ(state_.redial_deadline, host_.clock + seconds(6));
  host_.advance(seconds(6));
  on_timer(host_, state_);
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
}

// A dial refused or timed out (a peer whose firewall still asks) is tried
// again without a new sighting, on the growing schedule, until the address
// has failed too often in a row and leaves the cache; a session through it
// starts the count again.
TEST_F(EngineStepsTest, AFailedDialIsRetriedOnTheScheduleUntilItsAddressIsForgotten) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  const SocketAddress a = lan(1);
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  ASSERT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});

  auto& queue = dial_queue;  // a lambda may not capture a structured binding in clang 14
  const auto fail_then_redial = [&](std::chrono::seconds delay) {
    SCOPED_TRACE(::testing::Message() << "delay " << delay.count() << " s");
    on_transport_event(host_, state_, TransportDialFailed{a});
    ASSERT_EQ(state_.redial_deadline, host_.clock + delay);
    host_.advance(delay - milliseconds(1));
    on_timer(host_, state_);
    EXPECT_TRUE(dialled(queue).empty());
    host_.advance(milliseconds(1));
    on_timer(host_, state_);
    EXPECT_EQ(dialled(queue), std::vector<SocketAddress>{a});
  };
  for (const auto delay : kStalledRedialDelays) fail_then_redial(delay);

  // A session through the address starts the count again.
  const std::uint64_t link = drive_.connect(false, a);
  EXPECT_EQ(drive_.authenticate(link, false, peer_), kAdmitted);
  SessionProbe session = drive_.open(link, peer_, false);
  drive_.end(link, kNoCode);
  host_.advance(seconds(3));
  on_timer(host_, state_);
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
  fail_then_redial(seconds(3));

  // Up to the limit in a row, then the address is forgotten: no redial.
  for (std::uint32_t failures = 2; failures < kAddressFailureLimit; ++failures) {
    on_transport_event(host_, state_, TransportDialFailed{a});
    ASSERT_TRUE(state_.redial_deadline);
    host_.clock = *state_.redial_deadline;
    on_timer(host_, state_);
    ASSERT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a}) << failures;
  }
  on_transport_event(host_, state_, TransportDialFailed{a});
  EXPECT_EQ(state_.redial_deadline, std::nullopt);
  EXPECT_TRUE(state_.address_cache.empty());
  EXPECT_FALSE(state_.stalled_links.contains(a));
  host_.advance(seconds(60));
  on_timer(host_, state_);
  EXPECT_TRUE(dialled(dial_queue).empty());
  // A new sighting brings it back.
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
}

// Addresses fail in turn, a moment apart (dials sent together time out one
// after the other): the redial due first fires while the later failures
// still hold their addresses back, and those are dialled when their back-off
// ends, not left waiting for a sighting that may never come.
TEST_F(EngineStepsTest, ARedialDueWhileAnotherAddressBacksOffStillDialsItAfterwards) {
  struct Case {
    milliseconds apart;
    bool stalled;  // the later address's link stalled, rather than its dial failing
  };
  for (const Case c : {Case{milliseconds(1), false}, Case{milliseconds(1), true},
                       Case{milliseconds(2999), false}, Case{seconds(1), true}}) {
    SCOPED_TRACE(::testing::Message()
                 << "apart " << c.apart.count() << " ms, stalled " << c.stalled);
    FakeEngineHost host(us_);
    EngineState state;
    EngineDriver drive(host, state);
    auto [dial, dial_queue] = make_queue<SocketAddress>(0);
    state.transports.push_back(std::move(dial));
    const SocketAddress a = lan(1), b = lan(2);
    handle_engine_command(host, state, PeerSightedCommand{sighting({"192.168.1.1"})});
    handle_engine_command(host, state, PeerSightedCommand{sighting({"192.168.1.2"})});
    ASSERT_EQ(dialled(dial_queue), (std::vector<SocketAddress>{a, b}));

    on_transport_event(host, state, TransportDialFailed{a});
    host.advance(c.apart);
    if (c.stalled) {
      drive.end(drive.connect(false, b), kNoCode);
    } else {
      on_transport_event(host, state, TransportDialFailed{b});
    }
    const Instant b_free = host.clock + kDialBackoff;

    // A's redial: B is still held back.
    ASSERT_EQ(state.redial_deadline, b_free - c.apart);
    host.clock = *state.redial_deadline;
    on_timer(host, state);
    EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{a});
    // B's, once its back-off has passed.
    ASSERT_EQ(state.redial_deadline, b_free);
    host.clock = b_free - milliseconds(1);
    on_timer(host, state);
    EXPECT_TRUE(dialled(dial_queue).empty());
    host.clock = b_free;
    on_timer(host, state);
    EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{b});
    EXPECT_EQ(state.redial_deadline, std::nullopt);
  }
}

TEST_F(EngineStepsTest, EndReasonsOtherThanNoCodeArmNoRedialBeforeASession) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  handle_engine_command(host_, state_, PeerSightedCommand{sighting({"192.168.1.1"})});
  dialled(dial_queue);
  for (const std::uint8_t reason : {std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}}) {
    SCOPED_TRACE(static_cast<int>(reason));
    drive_.end(drive_.connect(false, lan(1)), reason);
    EXPECT_EQ(state_.redial_deadline, std::nullopt);
    EXPECT_FALSE(state_.stalled_links.contains(lan(1)));
  }
}

TEST_F(EngineStepsTest, TheThirtyThirdAddressEvictsTheFirstWithItsDevice) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 33; ++i) texts.push_back("10.0.0." + std::to_string(i));
  const SocketAddress first{IpAddress::v4(10, 0, 0, 1), 4000};
  state_.address_cache.push_back(first);
  state_.address_devices[first] = peer_;
  handle_engine_command(host_, state_, PeerSightedCommand{sighting(texts)});
  ASSERT_EQ(state_.address_cache.size(), 32u);
  EXPECT_EQ(state_.address_cache.front(), (SocketAddress{IpAddress::v4(10, 0, 0, 2), 4000}));
  EXPECT_EQ(state_.address_devices.count(first), 0u);
}

TEST_F(EngineStepsTest, TheNinthWaitingInboundLinkIsClosedAtOnce) {
  for (int i = 0; i < 8; ++i) EXPECT_NE(drive_.connect(true), 0u);
  EXPECT_EQ(drive_.connect(true), 0u);
  EXPECT_NE(drive_.connect(false, lan(9)), 0u);  // outbound links are not limited
  // Once one of them opens, another may wait.
  const std::uint64_t link = 1;
  drive_.authenticate(link, true, peer_);
  SessionProbe session = drive_.open(link, peer_, true);
  EXPECT_NE(drive_.connect(true), 0u);
  EXPECT_EQ(state_.next_link_id, 10u);
}

TEST_F(EngineStepsTest, PushWaits) {
  // No session: false at once.
  auto [none_reply, none_answer] = make_one_shot<bool>();
  handle_engine_command(host_, state_, PushWaitCommand{std::move(none_reply), seconds(5)});
  EXPECT_EQ(none_answer.take(), false);

  SessionProbe session = drive_.running_session(peer_);
  auto [late_reply, late_answer] = make_one_shot<bool>();
  handle_engine_command(host_, state_, PushWaitCommand{std::move(late_reply), seconds(5)});
  host_.advance(milliseconds(4999));
  resolve_waits(host_, state_);
  EXPECT_FALSE(late_answer.ready());
  EXPECT_EQ(next_wakeup(state_), host_.clock + milliseconds(1));
  host_.advance(milliseconds(1));
  resolve_waits(host_, state_);
  EXPECT_EQ(late_answer.take(), false);

  // The peers hold everything: true at the next turn.
  auto [synced_reply, synced_answer] = make_one_shot<bool>();
  handle_engine_command(host_, state_, PushWaitCommand{std::move(synced_reply), seconds(5)});
  host_.peers_in_sync[peer_] = true;
  resolve_waits(host_, state_);
  EXPECT_EQ(synced_answer.take(), true);

  // Leaving answers false.
  auto [left_reply, left_answer] = make_one_shot<bool>();
  handle_engine_command(host_, state_, PushWaitCommand{std::move(left_reply), seconds(5)});
  host_.peers_in_sync[peer_] = false;
  leave_running(state_);
  EXPECT_EQ(left_answer.take(), false);
  EXPECT_TRUE(session.ended());
}

class CountingOperation final : public EngineOperation {
 public:
  CountingOperation(int& calls, bool succeeds) : calls_(calls), succeeds_(succeeds) {}
  bool call() && override {
    ++calls_;
    return succeeds_;
  }

 private:
  int& calls_;
  bool succeeds_;
};

TEST_F(EngineStepsTest, OperationsOnAllDevices) {
  const ids::DeviceId away = device(0x60);
  host_.records = {DeviceRecord{us_, {}, "a", "", {}, {}}, DeviceRecord{peer_, {}, "b", "", {}, {}},
                   DeviceRecord{away, {}, "c", "", {}, {}}};
  int calls = 0;
  auto run = [&](bool succeeds, std::chrono::seconds limit = seconds(20)) {
    auto [reply, answer] = make_one_shot<EngineOutcome>();
    handle_engine_command(host_, state_,
                          RunOnPeersCommand{std::move(reply), limit,
                                            std::make_unique<CountingOperation>(calls, succeeds)});
    return std::move(answer);
  };
  SessionProbe session = drive_.running_session(peer_);

  // One linked device not connected: away, and the operation is not run.
  auto away_answer = run(true);
  EXPECT_EQ(away_answer.take(), (EngineOutcome{EngineOutcome::kDevicesAway, {away}}));
  EXPECT_EQ(calls, 0);

  std::uint64_t away_link = 0;
  SessionProbe away_session = drive_.running_session(away, &away_link);
  // The operation fails: unconfirmed with every other device.
  auto failed = run(false);
  EXPECT_EQ(failed.take(), (EngineOutcome{EngineOutcome::kUnconfirmed, {peer_, away}}));

  // It succeeds; one peer catches up, the other ends its link first.
  host_.pushes.clear();
  auto dropped = run(true);
  EXPECT_EQ(host_.pushes.size(), 2u);  // every document to each session
  host_.peers_in_sync[peer_] = true;
  resolve_waits(host_, state_);
  EXPECT_FALSE(dropped.ready());
  drive_.end(away_link, kNoCode);
  resolve_waits(host_, state_);
  EXPECT_EQ(dropped.take(), (EngineOutcome{EngineOutcome::kUnconfirmed, {away}}));

  away_session = drive_.running_session(away, &away_link);
  // A second operation replaces a pending one, whose caller sees a closed
  // channel; the deadline gives unconfirmed with the laggards.
  auto replaced = run(true);
  auto timed = run(true, seconds(20));
  EXPECT_TRUE(replaced.ready());
  EXPECT_FALSE(replaced.take());
  host_.advance(seconds(20));
  resolve_waits(host_, state_);
  EXPECT_EQ(timed.take(), (EngineOutcome{EngineOutcome::kUnconfirmed, {away}}));

  // Everyone in sync: done.
  host_.peers_in_sync[away] = true;
  auto done = run(true);
  resolve_waits(host_, state_);
  EXPECT_EQ(done.take(), (EngineOutcome{EngineOutcome::kConfirmed, {}}));

  // Leaving while one waits: unconfirmed with every expected device.
  host_.peers_in_sync[away] = false;
  auto left = run(true);
  leave_running(state_);
  EXPECT_EQ(left.take(), (EngineOutcome{EngineOutcome::kUnconfirmed, {peer_, away}}));
}

TEST_F(EngineStepsTest, OperationsWhileGated) {
  int calls = 0;
  auto run = [&](bool succeeds) {
    auto [reply, answer] = make_one_shot<EngineOutcome>();
    run_operation_unlinked(host_,
                           RunOnPeersCommand{std::move(reply), seconds(20),
                                             std::make_unique<CountingOperation>(calls, succeeds)});
    return answer.take();
  };
  host_.records = {DeviceRecord{us_, {}, "a", "", {}, {}}};
  EXPECT_EQ(run(true), (EngineOutcome{EngineOutcome::kConfirmed, {}}));
  EXPECT_EQ(run(false), (EngineOutcome{EngineOutcome::kUnconfirmed, {}}));
  EXPECT_EQ(calls, 2);
  host_.records.push_back(DeviceRecord{peer_, {}, "b", "", {}, {}});
  EXPECT_EQ(run(true), (EngineOutcome{EngineOutcome::kDevicesAway, {peer_}}));
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineStepsTest, SyncNowProbesRedialsAndPushesEverything) {
  auto [dial, dial_queue] = make_queue<SocketAddress>(0);
  state_.transports.push_back(std::move(dial));
  state_.address_cache = {lan(1), lan(2)};
  state_.dialing.insert(lan(2));
  SessionProbe session = drive_.running_session(peer_);
  session.drain();
  handle_engine_command(host_, state_, SyncNowCommand{});
  const auto sent = session.drain();
  EXPECT_TRUE(has_probe(sent));
  EXPECT_EQ(count_sends(sent), host_.documents.size());
  EXPECT_EQ(dialled(dial_queue), std::vector<SocketAddress>{lan(1)});
}

}  // namespace
}  // namespace tavrel::core::testing
