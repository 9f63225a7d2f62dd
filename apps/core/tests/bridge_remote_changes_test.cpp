// The remote-change stream over an unlocked session, called through the
// bridge: names of documents that peers' changes were merged into, nothing
// for local edits, one "*" for a flood the channel could not keep, and the
// end of the stream (once, last) when the vault locks or the user interface
// closes the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge_port_fixture.h"
#include "crdt/sync.h"
#include "foundation/documents/received_changes.h"
#include "vault_fixture.h"

namespace tavrel::core::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kWatchRemoteChanges = 111;
const Message kEndOfStream{2};

// The text of a stream item (action 0 and a text), or none for another
// message.
std::optional<std::string> item_text(const std::optional<Message>& message) {
  if (!message || message->size() < 5 || (*message)[0] != 0) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, message->data() + 1, 4);
  if (message->size() != 5 + length) return std::nullopt;
  return std::string(message->begin() + 5, message->end());
}

// Changes made on a copy of `handle`'s document by another device, merged
// back through the sync messages of the current generation.
void merge_from_replica(const DocumentHandle& handle, std::string_view key) {
  DocumentGeneration generation;
  std::vector<std::uint8_t> saved;
  {
    DocumentLock lock(handle.state->mutex);
    generation = handle.state->state.generation;
    saved = handle.state->state.document.save_snapshot();
  }
  auto replica = crdt::Document::load(saved, crdt::ActorId(16, 0x5A));
  ASSERT_TRUE(replica);
  {
    crdt::Transaction tx = replica->transaction();
    ASSERT_TRUE(tx.put(crdt::ObjId::root(), key, crdt::ScalarValue::str("from a peer")));
    ASSERT_TRUE(tx.commit(1'700'000'000'000));
  }
  crdt::SyncState replica_side;
  crdt::SyncState local_side;
  for (int round = 0; round < 20; ++round) {
    bool sent = false;
    if (auto message = crdt::generate_sync_message_bytes(*replica, replica_side)) {
      ASSERT_TRUE(receive_document_message(handle, generation, local_side, *message));
      sent = true;
    }
    if (auto message = next_sync_message(handle, generation.stamp, local_side)) {
      ASSERT_TRUE(crdt::receive_sync_message_bytes(*replica, replica_side, *message));
      sent = true;
    }
    if (!sent) return;
  }
  ADD_FAILURE() << "the replica did not converge";
}

class RemoteChangeStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fresh_vault());
    session_ = installed_session();
    ASSERT_TRUE(session_);
    baseline_receivers_ = session_->documents->changes.receiver_count();
  }
  void TearDown() override {
    session_.reset();
    core().session.remove();
  }

  // Starts the stream on a new sink; gives the sink port.
  std::int64_t watch() {
    const std::int64_t sink = new_port();
    EXPECT_EQ(async_call(kWatchRemoteChanges, text_bytes(std::to_string(sink))), Message{0});
    return sink;
  }

  // Locks the vault as the user interface does, this test's session handle
  // released first.
  void lock_vault() {
    session_.reset();
    EXPECT_EQ(sync_call(56, {}), Message{0});
  }

  void expect_nothing_more(std::int64_t sink) {
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(PortQueues::instance().pending(sink), 0u);
  }

  std::shared_ptr<Session> session_;
  std::size_t baseline_receivers_ = 0;
};

TEST_F(RemoteChangeStream, MergesPostTheirNameLocalEditsAndRebuildsNothing) {
  const std::int64_t sink = watch();
  ASSERT_TRUE(add_tag(*session_, "Genou"));
  session_->documents->changes.send(DocumentChange{"system", ChangeKind::kRebuilt});
  merge_from_replica(require_document(*session_->documents, "procedure_log.entries"), "remote");
  EXPECT_EQ(item_text(PortQueues::instance().next(sink)), "procedure_log.entries");
  expect_nothing_more(sink);

  lock_vault();
  EXPECT_EQ(PortQueues::instance().next(sink), kEndOfStream);
  expect_nothing_more(sink);
}

TEST_F(RemoteChangeStream, FloodPastTheChannelsCapacityGivesOneStar) {
  const std::int64_t sink = watch();
  PortQueues::instance().hold(sink);
  session_->documents->changes.send(DocumentChange{"system", ChangeKind::kMerged});
  // The task is now held in its first post while the flood overruns it.
  ASSERT_TRUE(PortQueues::instance().poster_held(sink));
  const std::size_t flood = kChangeChannelCapacity + 44;
  for (std::size_t i = 0; i < flood; ++i) {
    session_->documents->changes.send(DocumentChange{"procedure_log.entries", ChangeKind::kMerged});
  }
  PortQueues::instance().release(sink);

  std::vector<std::string> items;
  for (std::size_t i = 0; i < kChangeChannelCapacity + 2; ++i) {
    auto item = item_text(PortQueues::instance().next(sink));
    ASSERT_TRUE(item) << "item " << i;
    items.push_back(*item);
  }
  EXPECT_EQ(items[0], "system");
  EXPECT_EQ(items[1], "*");
  EXPECT_EQ(std::count(items.begin(), items.end(), "*"), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), "procedure_log.entries"),
            static_cast<std::ptrdiff_t>(kChangeChannelCapacity));
  expect_nothing_more(sink);

  lock_vault();
  EXPECT_EQ(PortQueues::instance().next(sink), kEndOfStream);
  expect_nothing_more(sink);
}

TEST_F(RemoteChangeStream, ClosedSinkEndsTheTaskAtTheNextMerge) {
  const std::int64_t sink = watch();
  PortQueues::instance().close(sink);
  ASSERT_TRUE(add_tag(*session_, "Hanche"));
  std::this_thread::sleep_for(100ms);
  // A local edit posts nothing, so the task has not noticed yet.
  EXPECT_EQ(session_->documents->changes.receiver_count(), baseline_receivers_ + 1);
  EXPECT_EQ(PortQueues::instance().refused(sink, 0), 0u);

  session_->documents->changes.send(DocumentChange{"system", ChangeKind::kMerged});
  // The refused item, then the refused end of the stream.
  EXPECT_EQ(PortQueues::instance().refused(sink, 2), 2u);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (session_->documents->changes.receiver_count() != baseline_receivers_ &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(session_->documents->changes.receiver_count(), baseline_receivers_)
      << "the task still holds its subscription";
  expect_nothing_more(sink);
  EXPECT_EQ(PortQueues::instance().refused(sink, 3, 100ms), 2u);
}

TEST_F(RemoteChangeStream, StreamsOfOneSessionAreIndependent) {
  const std::int64_t first = watch();
  const std::int64_t second = watch();
  PortQueues::instance().close(first);
  session_->documents->changes.send(DocumentChange{"system", ChangeKind::kMerged});
  EXPECT_EQ(item_text(PortQueues::instance().next(second)), "system");
  EXPECT_EQ(PortQueues::instance().refused(first, 2), 2u);
  session_->documents->changes.send(DocumentChange{"procedure_log.profile", ChangeKind::kMerged});
  EXPECT_EQ(item_text(PortQueues::instance().next(second)), "procedure_log.profile");

  lock_vault();
  EXPECT_EQ(PortQueues::instance().next(second), kEndOfStream);
  expect_nothing_more(second);
}

}  // namespace
}  // namespace tavrel::core::testing
