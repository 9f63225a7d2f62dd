#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/received_changes.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::open_handle;
using testing::put_root_string;
using testing::root_summary;
using testing::run_sql;
using testing::set_field;
using testing::with_document;

constexpr std::string_view kName = "procedure_log.entries";

DocumentGeneration generation_of(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return s.generation; });
}
std::string summary_of(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return root_summary(s.document); });
}
bool has_staged(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return s.staged.has_value(); });
}

// Two devices of one vault, each with a store file of its own, and the sync
// states of their link for one generation.
class TwoDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = open_handle(device_a_, kName, device_actor(0xA1), channel_a_);
    b_ = open_handle(device_b_, kName, device_actor(0xB2), channel_b_);
  }

  // Exchanges messages both ways, tagged with A's current generation, until
  // neither side has anything to send; gives B's outcomes in order.
  std::vector<ReceiveOutcome> converge() {
    std::vector<ReceiveOutcome> outcomes;
    for (int round = 0; round < 30; ++round) {
      const DocumentGeneration tag = generation_of(*a_);
      if (tag.stamp != link_stamp_) {
        a_state_ = {};
        b_state_ = {};
        link_stamp_ = tag.stamp;
      }
      bool sent = false;
      if (auto m = next_sync_message(*a_, tag.stamp, a_state_)) {
        auto r = receive_document_message(*b_, tag, b_state_, *m);
        EXPECT_TRUE(r) << (r ? "" : r.error().message());
        if (!r) return outcomes;
        outcomes.push_back(*r);
        sent = true;
      }
      if (auto m = next_sync_message(*b_, tag.stamp, b_state_)) {
        auto r = receive_document_message(*a_, tag, a_state_, *m);
        EXPECT_TRUE(r) << (r ? "" : r.error().message());
        if (!r) return outcomes;
        sent = true;
      }
      if (!sent) return outcomes;
    }
    ADD_FAILURE() << "the devices did not converge";
    return outcomes;
  }

  // The kinds announced on B's channel since the last call.
  std::vector<ChangeKind> b_announced() {
    std::vector<ChangeKind> kinds;
    while (auto item = b_listener_.try_receive())
      if (auto* change = std::get_if<DocumentChange>(&*item)) kinds.push_back(change->kind);
    return kinds;
  }

  // A's first record, shared by both at the first generation, then edited
  // by B out of A's sight.
  void share_record_then_edit_on_b() {
    ASSERT_TRUE(set_field(*a_, "rec", "f", "a-f"));
    ASSERT_TRUE(set_field(*a_, "rec", "g", "a-g"));
    ASSERT_TRUE(set_field(*a_, "rec", "note", "Genou droit, suites simples."));
    ASSERT_TRUE(put_root_string(*a_, "other", "a"));
    converge();
    ASSERT_EQ(summary_of(*b_), summary_of(*a_));
    ASSERT_TRUE(set_field(*b_, "rec", "f", "b-f"));
    ASSERT_TRUE(set_field(*b_, "rec", "note", "Genou gauche, suites simples."));
    ASSERT_TRUE(set_field(*b_, "rb", "f", "made on b"));
    b_announced();
  }

  DeviceStore device_a_;
  DeviceStore device_b_;
  ChangeSender channel_a_ = ChangeSender::make_channel(256);
  ChangeSender channel_b_ = ChangeSender::make_channel(256);
  ChangeReceiver b_listener_ = channel_b_.subscribe();
  std::optional<DocumentHandle> a_;
  std::optional<DocumentHandle> b_;
  crdt::SyncState a_state_;
  crdt::SyncState b_state_;
  GenerationStamp link_stamp_;
};

TEST_F(TwoDevices, CurrentGenerationMergesAndAnnouncesOnlyChanges) {
  ASSERT_TRUE(put_root_string(*a_, "k", "v"));
  const auto outcomes = converge();
  EXPECT_EQ(summary_of(*b_), "k=v;");
  bool changed = false;
  for (const ReceiveOutcome& o : outcomes) {
    EXPECT_EQ(o.kind, ReceiveOutcome::Kind::kApplied);
    changed = changed || o.changed;
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(b_announced(), std::vector<ChangeKind>{ChangeKind::kMerged});
  // Merged changes are on B's disk.
  b_.reset();
  b_ = open_handle(device_b_, kName, device_actor(0xB2), channel_b_);
  EXPECT_EQ(summary_of(*b_), "k=v;");
  // Nothing new: applied, unchanged, nothing announced.
  a_state_ = {};
  b_state_ = {};
  const auto again = converge();
  EXPECT_FALSE(again.empty());
  for (const ReceiveOutcome& o : again)
    EXPECT_EQ(o, (ReceiveOutcome{ReceiveOutcome::Kind::kApplied, false}));
  EXPECT_TRUE(b_announced().empty());
}

TEST_F(TwoDevices, PromotedRebuildKeepsTheReceiversUnseenEdits) {
  share_record_then_edit_on_b();
  ASSERT_TRUE(rebuild_document(*a_));
  ASSERT_TRUE(set_field(*a_, "rec", "g", "a-g after rebuild"));

  const auto outcomes = converge();
  ASSERT_GE(outcomes.size(), 2u);
  EXPECT_EQ(outcomes.front().kind, ReceiveOutcome::Kind::kStaged);
  bool promoted = false;
  for (const ReceiveOutcome& o : outcomes)
    promoted = promoted || o.kind == ReceiveOutcome::Kind::kPromoted;
  EXPECT_TRUE(promoted);
  const auto kinds = b_announced();
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), ChangeKind::kMerged);

  EXPECT_EQ(generation_of(*b_).stamp, generation_of(*a_).stamp);
  const std::string expected =
      "other=a;rb={f:made on b,};rec={f:b-f,g:a-g after rebuild,note:t'Genou gauche, suites "
      "simples.',};";
  EXPECT_EQ(summary_of(*b_), expected);
  EXPECT_EQ(summary_of(*a_), expected);
  // The promotion reached B's disk.
  b_.reset();
  b_ = open_handle(device_b_, kName, device_actor(0xB2), channel_b_);
  EXPECT_EQ(summary_of(*b_), expected);
  EXPECT_FALSE(has_staged(*b_));
}

TEST_F(TwoDevices, PromotedResetEmptiesTheReceiver) {
  share_record_then_edit_on_b();
  ASSERT_TRUE(reset_document(*a_));
  converge();
  EXPECT_EQ(generation_of(*b_).stamp, generation_of(*a_).stamp);
  EXPECT_TRUE(generation_of(*b_).reset);
  EXPECT_EQ(summary_of(*b_), "");
}

TEST_F(TwoDevices, StaleGenerationChangesNothing) {
  ASSERT_TRUE(put_root_string(*b_, "mine", "b"));
  ASSERT_TRUE(rebuild_document(*b_));
  const DocumentGeneration b_generation = generation_of(*b_);
  ASSERT_TRUE(put_root_string(*a_, "theirs", "a"));
  crdt::SyncState state;
  auto message = next_sync_message(*a_, generation_of(*a_).stamp, state);
  ASSERT_TRUE(message);
  crdt::SyncState b_side;
  auto outcome = receive_document_message(*b_, generation_of(*a_), b_side, *message);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind, ReceiveOutcome::Kind::kStale);
  EXPECT_EQ(b_side, crdt::SyncState{});
  EXPECT_EQ(summary_of(*b_), "mine=b;");
  EXPECT_EQ(generation_of(*b_), b_generation);
  EXPECT_FALSE(has_staged(*b_));
  // A stamp matching neither copy gives no message.
  EXPECT_FALSE(next_sync_message(*b_, generation_of(*a_).stamp, state));
}

TEST_F(TwoDevices, OlderThanTheStagedCopyIsStale) {
  ASSERT_TRUE(put_root_string(*a_, "k", "v"));
  ASSERT_TRUE(rebuild_document(*a_));
  ASSERT_TRUE(rebuild_document(*a_));
  crdt::SyncState a_side;
  crdt::SyncState b_side;
  auto first = next_sync_message(*a_, generation_of(*a_).stamp, a_side);
  ASSERT_TRUE(first);
  ASSERT_EQ(receive_document_message(*b_, generation_of(*a_), b_side, *first)->kind,
            ReceiveOutcome::Kind::kStaged);
  DocumentGeneration older = generation_of(*a_);
  older.stamp.number -= 1;
  crdt::SyncState other;
  EXPECT_EQ(receive_document_message(*b_, older, other, *first)->kind,
            ReceiveOutcome::Kind::kStale);
}

TEST_F(TwoDevices, PeerGenerationNearTheTopIsRefused) {
  ASSERT_TRUE(put_root_string(*a_, "k", "v"));
  crdt::SyncState a_side;
  auto message = next_sync_message(*a_, generation_of(*a_).stamp, a_side);
  ASSERT_TRUE(message);
  DocumentGeneration top = generation_of(*a_);
  top.stamp.number = 0xFFFFFFFFu - 2;
  top.stamp.id.fill(1);
  DocumentGeneration above = top;
  above.stamp.number += 1;
  crdt::SyncState b_side;
  auto refused = receive_document_message(*b_, above, b_side, *message);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), DocumentError::Kind::kInvalidContent);
  EXPECT_FALSE(has_staged(*b_));
  EXPECT_FALSE(device_b_.has_snapshot(incoming_document_name(kName)));
  // At the bound it is taken (complete at once: its generation names no
  // heads, so it is promoted in the same call).
  auto taken = receive_document_message(*b_, top, b_side, *message);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->kind, ReceiveOutcome::Kind::kPromoted);
  EXPECT_EQ(generation_of(*b_).stamp, top.stamp);
}

TEST_F(TwoDevices, IncompleteStagedCopySurvivesARestart) {
  ASSERT_TRUE(put_root_string(*b_, "mine", "b"));
  ASSERT_TRUE(put_root_string(*a_, "k", "v"));
  ASSERT_TRUE(rebuild_document(*a_));
  crdt::SyncState a_side;
  crdt::SyncState b_side;
  auto first = next_sync_message(*a_, generation_of(*a_).stamp, a_side);
  ASSERT_TRUE(first);
  ASSERT_EQ(receive_document_message(*b_, generation_of(*a_), b_side, *first)->kind,
            ReceiveOutcome::Kind::kStaged);
  b_.reset();
  b_ = open_handle(device_b_, kName, device_actor(0xB2), channel_b_);
  EXPECT_TRUE(has_staged(*b_));
  EXPECT_EQ(summary_of(*b_), "mine=b;");
  EXPECT_EQ(generation_of(*b_).stamp, GenerationStamp{});
}

TEST_F(TwoDevices, CompleteStagedCopyIsPromotedAtTheNextOpening) {
  ASSERT_TRUE(put_root_string(*a_, "k", "v"));
  ASSERT_TRUE(rebuild_document(*a_));
  // The install of B's promotion fails; the staged copy's own writes pass.
  ASSERT_TRUE(run_sql(device_b_.dir().file(),
                      "CREATE TRIGGER refuse_insert BEFORE INSERT ON documents "
                      "WHEN NEW.name = 'procedure_log.entries' "
                      "BEGIN SELECT RAISE(ABORT, 'injected'); END;"
                      "CREATE TRIGGER refuse_update BEFORE UPDATE ON documents "
                      "WHEN NEW.name = 'procedure_log.entries' "
                      "BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
  const DocumentGeneration tag = generation_of(*a_);
  crdt::SyncState a_side;
  crdt::SyncState b_side;
  bool failed = false;
  for (int round = 0; round < 10 && !failed; ++round) {
    if (auto m = next_sync_message(*a_, tag.stamp, a_side)) {
      auto r = receive_document_message(*b_, tag, b_side, *m);
      if (!r) {
        EXPECT_EQ(r.error().kind(), DocumentError::Kind::kStorage);
        failed = true;
        break;
      }
    }
    if (auto m = next_sync_message(*b_, tag.stamp, b_side)) {
      ASSERT_TRUE(receive_document_message(*a_, tag, a_side, *m));
    }
  }
  ASSERT_TRUE(failed);
  EXPECT_FALSE(has_staged(*b_));
  EXPECT_EQ(summary_of(*b_), "");
  ASSERT_TRUE(
      run_sql(device_b_.dir().file(), "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;"));
  b_.reset();
  b_ = open_handle(device_b_, kName, device_actor(0xB2), channel_b_);
  EXPECT_EQ(generation_of(*b_).stamp, tag.stamp);
  EXPECT_EQ(summary_of(*b_), "k=v;");
  EXPECT_FALSE(has_staged(*b_));
  EXPECT_FALSE(device_b_.has_snapshot(incoming_document_name(kName)));
}

TEST(DocumentsSyncIdentity, SeedIsKeptOrReplacedWhenMalformed) {
  DeviceStore device;
  auto first = load_sync_identity(device.store());
  ASSERT_TRUE(first);
  auto stored = *get_sealed_setting(device.store(), kSyncIdentitySetting);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 32u);
  auto again = load_sync_identity(device.store());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->public_key(), first->public_key());
  ASSERT_TRUE(put_sealed_setting(device.store(), kSyncIdentitySetting, Bytes(31, 3)));
  auto renewed = load_sync_identity(device.store());
  ASSERT_TRUE(renewed);
  EXPECT_NE(renewed->public_key(), first->public_key());
  auto now = *get_sealed_setting(device.store(), kSyncIdentitySetting);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->size(), 32u);
  EXPECT_EQ(device_signing_key(std::span<const std::uint8_t, 32>(now->data(), 32)).public_key(),
            renewed->public_key());
}

}  // namespace
}  // namespace tavrel::core
