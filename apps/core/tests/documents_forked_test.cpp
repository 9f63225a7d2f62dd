// The actors of a device's sessions and the histories that copies of one
// data folder fork: every session's changes count as the device's own in a
// rebuild and a promotion, and two histories that hold different changes
// under one actor and sequence number merge at their next meeting, each
// side's edits kept, whoever holds them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/device_actors.h"
#include "foundation/documents/received_changes.h"

namespace tavrel::core {
namespace {

using testing::DeviceStore;
using testing::open_handle;
using testing::root_summary;
using testing::with_document;

constexpr std::string_view kName = "procedure_log.entries";

// A session actor of the device whose id is `fill` repeated: its prefix,
// then `session` repeated.
crdt::ActorId session_actor(std::uint8_t fill, std::uint8_t session) {
  crdt::ActorId actor(kDeviceActorPrefix, fill);
  actor.resize(16, session);
  return actor;
}

DocumentGeneration generation_of(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return s.generation; });
}
std::string summary_of(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return root_summary(s.document); });
}

// The fixture's edit, which must succeed.
void set_field(const DocumentHandle& handle, std::string_view record, std::string_view field,
               std::string_view value) {
  auto edited = testing::set_field(handle, record, field, value);
  ASSERT_TRUE(edited) << edited.error().message();
}

void set_actor(const DocumentHandle& handle, const crdt::ActorId& actor) {
  with_document(handle, [&](DocumentState& s) { ASSERT_TRUE(s.document.set_actor(actor)); });
}

// One link between two devices as the engine runs it: each side opens with
// a message of its current generation, answers each message under that
// message's generation (or, when it is stale, with one of its own current
// generation), and sends again once the queue is empty, as after a change
// of its own; sync states are kept per side and generation; a refused
// message is answered too. Gives how many messages were refused; fails the
// test when the exchange does not end.
int exchange(const DocumentHandle& x, const DocumentHandle& y) {
  struct Side {
    const DocumentHandle* handle;
    std::map<GenerationStamp, crdt::SyncState> states;
  };
  Side sides[2] = {{&x, {}}, {&y, {}}};
  struct Message {
    int to;
    DocumentGeneration tag;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Message> queue;
  int refused = 0;
  auto send_current = [&](int from) {
    const DocumentGeneration tag = generation_of(*sides[from].handle);
    if (auto m = next_sync_message(*sides[from].handle, tag.stamp, sides[from].states[tag.stamp]))
      queue.push_back(Message{1 - from, tag, std::move(*m)});
  };
  for (int messages = 0; messages < 200;) {
    if (queue.empty()) {
      send_current(0);
      send_current(1);
      if (queue.empty()) return refused;
    }
    Message m = std::move(queue.front());
    queue.erase(queue.begin());
    ++messages;
    Side& to = sides[m.to];
    crdt::SyncState& state = to.states[m.tag.stamp];
    auto received = receive_document_message(*to.handle, m.tag, state, m.bytes);
    if (!received) ++refused;
    if (received && received->kind == ReceiveOutcome::Kind::kStale) {
      to.states.erase(m.tag.stamp);
      send_current(m.to);
    } else if (auto answer = next_sync_message(*to.handle, m.tag.stamp, state)) {
      queue.push_back(Message{1 - m.to, m.tag, std::move(*answer)});
    }
  }
  ADD_FAILURE() << "the exchange did not end";
  return refused;
}

std::optional<crdt::OpId> put_by(const DocumentHandle& handle, std::string_view key) {
  return with_document(handle, [&](DocumentState& s) {
    auto id = read_root_value(s.document, key);
    EXPECT_TRUE(id);
    return id ? *id : std::nullopt;
  });
}

TEST(DeviceActors, ASessionActorKeepsTheDevicePrefixAndDiffersAtEachDraw) {
  ids::DeviceId::Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  const ids::DeviceId device(bytes);
  auto first = draw_session_actor(device);
  auto second = draw_session_actor(device);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->size(), 16u);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(std::equal(first->begin(), first->begin() + kDeviceActorPrefix, bytes.begin()));

  const crdt::ActorId device_itself(bytes.begin(), bytes.end());
  crdt::ActorId other = device_itself;
  other[0] ^= 1;
  struct Case {
    crdt::ActorId actor;
    bool own;
  } cases[] = {
      {*second, true},        // another session
      {device_itself, true},  // what earlier builds wrote under
      {other, false},         // another device
      {crdt::ActorId(first->begin(), first->begin() + 8), false},  // a rebuild's temporary actor
  };
  for (const Case& c : cases) EXPECT_EQ(is_own_actor(c.actor, *first), c.own);
}

// The values this device put in an earlier session stay its own in a
// rebuild (the current session's actor), and its unseen edits of earlier
// sessions are carried into a peer's generation.
TEST(DeviceActors, EarlierSessionsCountAsTheDevicesOwn) {
  DeviceStore a_store;
  DeviceStore b_store;
  const DocumentHandle a = open_handle(a_store, kName, session_actor(0xA1, 1));
  std::optional<DocumentHandle> b = open_handle(b_store, kName, session_actor(0xB2, 1));
  set_field(a, "shared", "f", "from a");
  EXPECT_EQ(exchange(a, *b), 0);
  set_field(*b, "rb", "f", "made in b's first session");
  set_field(*b, "shared", "f", "edited in b's first session");
  // B opens again, under a new actor, and meets A after A's rebuild.
  b.reset();
  b.emplace(open_handle(b_store, kName, session_actor(0xB2, 2)));
  ASSERT_TRUE(rebuild_document(a));
  EXPECT_EQ(exchange(a, *b), 0);
  EXPECT_EQ(generation_of(*b).stamp, generation_of(a).stamp);
  EXPECT_EQ(summary_of(*b), summary_of(a));
  EXPECT_EQ(summary_of(a),
            "rb={f:made in b's first session,};shared={f:edited in b's first session,};");

  // Opened a third time, B rebuilds: the records its earlier sessions made
  // are its own, and one A made stays A's (the rebuild's temporary actor).
  set_field(*b, "rb2", "f", "second session");
  set_field(a, "ra", "f", "from a");
  EXPECT_EQ(exchange(a, *b), 0);
  b.reset();
  b.emplace(open_handle(b_store, kName, session_actor(0xB2, 3)));
  ASSERT_TRUE(rebuild_document(*b));
  for (std::string_view key : {"rb", "rb2"}) {
    auto id = put_by(*b, key);
    ASSERT_TRUE(id) << key;
    EXPECT_EQ(id->actor, session_actor(0xB2, 3)) << key;
  }
  for (std::string_view key : {"ra", "shared"}) {
    auto id = put_by(*b, key);
    ASSERT_TRUE(id) << key;
    EXPECT_EQ(id->actor.size(), 8u) << key;
  }
}

// A base shared by A and B, then B's document taken for a copy of A's
// folder: both write under A's actor, with the same sequence numbers.
struct ForkedCopies {
  ForkedCopies() {
    set_field(a, "rec", "f", "base f");
    set_field(a, "rec", "g", "base g");
    set_field(a, "rec", "note", "Genou droit.");
    EXPECT_EQ(exchange(a, b), 0);
    EXPECT_EQ(summary_of(b), summary_of(a));
    set_actor(b, kActor);
    set_field(a, "ra", "f", "made on the original");
    set_field(a, "rec", "f", "original's f");
    set_field(b, "rb", "f", "made on the copy");
    set_field(b, "rec", "g", "copy's g");
    set_field(b, "rec", "note", "Genou gauche.");
  }

  // Both sides' edits, whichever side made them.
  static constexpr std::string_view kMerged =
      "ra={f:made on the original,};rb={f:made on the copy,};"
      "rec={f:original's f,g:copy's g,note:t'Genou gauche.',};";

  const crdt::ActorId kActor = session_actor(0xA1, 0xA1);
  DeviceStore a_store;
  DeviceStore b_store;
  DeviceStore c_store;
  const DocumentHandle a = open_handle(a_store, kName, kActor);
  const DocumentHandle b = open_handle(b_store, kName, session_actor(0xB2, 1));
  const DocumentHandle c = open_handle(c_store, kName, session_actor(0xC3, 1));
};

TEST(ForkedHistories, TheTwoCopiesMergeAtTheirNextMeeting) {
  for (bool original_first : {true, false}) {
    SCOPED_TRACE(original_first ? "the original sends first" : "the copy sends first");
    ForkedCopies fork;
    const GenerationStamp before = generation_of(fork.a).stamp;
    // One end leaves the mending to the other, refusing the forked
    // changes once.
    EXPECT_LE(original_first ? exchange(fork.a, fork.b) : exchange(fork.b, fork.a), 1);
    EXPECT_EQ(summary_of(fork.a), ForkedCopies::kMerged);
    EXPECT_EQ(summary_of(fork.b), ForkedCopies::kMerged);
    const DocumentGeneration now = generation_of(fork.a);
    EXPECT_EQ(now.stamp, generation_of(fork.b).stamp);
    EXPECT_GT(now.stamp, before);
    // The generation that mended the fork names the forked actor twice,
    // with the last sequence number both copies shared (the base's three
    // changes).
    ASSERT_FALSE(now.history.empty());
    EXPECT_EQ(forked_actors(now.history[0]), std::vector<crdt::ActorId>{fork.kActor});
    std::vector<std::uint64_t> seqs;
    for (const auto& [actor, seq] : now.history[0].seen)
      if (actor == fork.kActor) seqs.push_back(seq);
    EXPECT_EQ(seqs, (std::vector<std::uint64_t>{3, 3}));
    // Meeting again moves nothing.
    EXPECT_EQ(exchange(fork.a, fork.b), 0);
    EXPECT_EQ(generation_of(fork.a).stamp, now.stamp);
    EXPECT_EQ(summary_of(fork.b), ForkedCopies::kMerged);
  }
}

// The copy's side of the fork reached a third device only, and the copy
// never comes back (its disk failed): that device keeps it in the merge.
TEST(ForkedHistories, ASideHeldOnlyByAThirdDeviceIsKept) {
  for (bool original_first : {true, false}) {
    SCOPED_TRACE(original_first ? "the original sends first" : "the third device sends first");
    ForkedCopies fork;
    EXPECT_EQ(exchange(fork.b, fork.c), 0);
    EXPECT_LE(original_first ? exchange(fork.a, fork.c) : exchange(fork.c, fork.a), 1);
    EXPECT_EQ(summary_of(fork.a), ForkedCopies::kMerged);
    EXPECT_EQ(summary_of(fork.c), ForkedCopies::kMerged);
    EXPECT_EQ(generation_of(fork.a).stamp, generation_of(fork.c).stamp);
  }
}

}  // namespace
}  // namespace tavrel::core
