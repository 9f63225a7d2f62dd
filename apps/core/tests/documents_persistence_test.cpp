#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "documents_fixture.h"
#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_persistence.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::open_handle;
using testing::put_root_string;
using testing::root_summary;
using testing::run_sql;
using testing::with_document;

constexpr std::string_view kName = "procedure_log.entries";

std::string reload_summary(const DeviceStore& device) {
  auto doc = load_document(device.store(), kName, device_actor(1));
  EXPECT_TRUE(doc);
  return doc ? root_summary(*doc) : std::string();
}

TEST(DocumentsPersistence, ChunksStayWithinTheCapAndReloadToMemory) {
  DeviceStore device;
  auto handle = open_handle(device, kName, device_actor(1));
  ASSERT_TRUE(put_root_string(handle, "base", "0"));
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(put_root_string(handle, "k" + std::to_string(i % 40), std::to_string(i)));
    ASSERT_LE(device.chunk_count(kName), kMaxDocumentChunksWithWorker);
  }
  EXPECT_TRUE(device.has_snapshot(kName));
  const auto [summary, heads] = with_document(handle, [](DocumentState& s) {
    return std::make_pair(root_summary(s.document), s.document.heads());
  });
  auto reloaded = load_document(device.store(), kName, device_actor(1));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(root_summary(*reloaded), summary);
  EXPECT_EQ(reloaded->heads(), heads);

  // After a reload the first edit writes a chunk of that edit alone.
  handle = open_handle(device, kName, device_actor(1));
  const std::uint64_t before = device.chunk_count(kName);
  ASSERT_TRUE(put_root_string(handle, "third", "3"));
  auto stored = load_sealed_document(device.store(), kName);
  ASSERT_TRUE(stored);
  // (Unless the file stood at the cap, when the write stores a full save.)
  if (before < kMaxDocumentChunks) {
    ASSERT_EQ(stored->chunks.size(), before + 1);
    auto alone = crdt::Document(device_actor(9));
    ASSERT_TRUE(alone.load_incremental(stored->chunks.back()));
    EXPECT_EQ(alone.missing_deps().size(), 1u);  // its one dependency is the saved state
  }
}

TEST(DocumentsPersistence, UnchangedWriteAddsNoRowAndNoAnnouncement) {
  DeviceStore device;
  ChangeSender channel = ChangeSender::make_channel(256);
  ChangeReceiver receiver = channel.subscribe();
  auto handle = open_handle(device, kName, device_actor(1), channel);
  EXPECT_EQ(*put_root_string(handle, "a", "x"), true);
  EXPECT_EQ(device.chunk_count(kName), 1u);
  EXPECT_EQ(*put_root_string(handle, "a", "x"), false);
  EXPECT_EQ(device.chunk_count(kName), 1u);
  auto first = receiver.try_receive();
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<DocumentChange>(*first),
            (DocumentChange{std::string(kName), ChangeKind::kLocalEdit}));
  EXPECT_FALSE(receiver.try_receive());
}

TEST(DocumentsPersistence, FailedEditRollsBackAndAnnouncesNothing) {
  DeviceStore device;
  ChangeSender channel = ChangeSender::make_channel(256);
  ChangeReceiver receiver = channel.subscribe();
  auto handle = open_handle(device, kName, device_actor(1), channel);
  auto failed = edit_document(
      handle,
      [](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        TAVREL_TRY(write_doc_string(doc, tx, crdt::ObjId::root(), "kept", "no"));
        return make_unexpected(DocumentError::invalid_content());
      });
  ASSERT_FALSE(failed);
  EXPECT_EQ(with_document(handle, [](DocumentState& s) { return root_summary(s.document); }), "");
  EXPECT_EQ(device.chunk_count(kName), 0u);
  EXPECT_FALSE(receiver.try_receive());
}

TEST(DocumentsPersistence, FailedChunkWriteReachesTheFileWithTheNextWrite) {
  DeviceStore device;
  {
    auto handle = open_handle(device, kName, device_actor(1));
    ASSERT_TRUE(put_root_string(handle, "before", "0"));
    ASSERT_TRUE(run_sql(device.dir().file(),
                        "CREATE TRIGGER refuse BEFORE INSERT ON document_chunks "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
    auto failed = put_root_string(handle, "lost", "1");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), DocumentError::Kind::kStorage);
    ASSERT_TRUE(run_sql(device.dir().file(), "DROP TRIGGER refuse;"));
    ASSERT_TRUE(put_root_string(handle, "next", "2"));
  }
  device.close();
  device.open();
  EXPECT_EQ(reload_summary(device), "before=0;lost=1;next=2;");
}

TEST(DocumentsPersistence, LoadRefusesADamagedChunk) {
  DeviceStore device;
  {
    auto handle = open_handle(device, kName, device_actor(1));
    ASSERT_TRUE(put_root_string(handle, "a", "1"));
    ASSERT_TRUE(put_root_string(handle, "b", "2"));
  }
  // A chunk moved to another number does not unseal there.
  ASSERT_TRUE(run_sql(device.dir().file(),
                      "UPDATE document_chunks SET chunk = X'0000000000000009' "
                      "WHERE chunk = X'0000000000000001';"));
  auto moved = load_document(device.store(), kName, device_actor(1));
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().kind(), DocumentError::Kind::kStorage);
  // A chunk that unseals but is not a change is the engine's refusal.
  ASSERT_TRUE(run_sql(device.dir().file(), "DELETE FROM document_chunks;"));
  ASSERT_TRUE(append_document_chunk(device.store(), kName, text_bytes("not a chunk")));
  auto garbage = load_document(device.store(), kName, device_actor(1));
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().kind(), DocumentError::Kind::kCrdt);
}

TEST(DocumentsPersistence, EmptyStoreLoadsAnEmptyDocumentWithTheActor) {
  DeviceStore device;
  auto doc = load_document(device.store(), kName, device_actor(5));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->actor(), device_actor(5));
  EXPECT_TRUE(doc->heads().empty());
}

TEST(DocumentsPersistence, ConcurrentWritersAndAListenerThatLocksTheDocument) {
  DeviceStore device;
  ChangeSender channel = ChangeSender::make_channel(256);
  ChangeReceiver receiver = channel.subscribe();
  auto handle = open_handle(device, kName, device_actor(1), channel);
  // The listener reads the document each time it hears of a change; it
  // would deadlock if announcements were sent under the mutex.
  std::atomic<bool> done{false};
  int heard = 0;
  std::thread listener([&] {
    while (!done || receiver.try_receive()) {
      if (auto item = receiver.receive_for(std::chrono::milliseconds(5))) {
        with_document(handle, [](DocumentState& s) { return s.document.heads().size(); });
        ++heard;
      }
    }
  });
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ASSERT_TRUE(
            put_root_string(handle, "t" + std::to_string(t) + "-" + std::to_string(i), "v"));
    });
  for (std::thread& writer : writers) writer.join();
  done = true;
  listener.join();
  EXPECT_GE(heard, 1);
  const std::string summary =
      with_document(handle, [](DocumentState& s) { return root_summary(s.document); });
  EXPECT_EQ(reload_summary(device), summary);
  auto keys = load_document(device.store(), kName, device_actor(1))->keys(crdt::ObjId::root());
  EXPECT_EQ(keys->size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(DocumentsChangeChannel, SlowReceiverGetsOneLagNoticeAndTheLatestItems) {
  ChangeSender sender = ChangeSender::make_channel(256);
  // With no receiver an item is dropped, not kept for later subscribers.
  sender.send(DocumentChange{"early", ChangeKind::kMerged});
  ChangeReceiver slow = sender.subscribe();
  for (int i = 0; i < 300; ++i)
    sender.send(DocumentChange{"doc" + std::to_string(i), ChangeKind::kLocalEdit});
  auto first = slow.try_receive();
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<ChangeLag>(*first).missed, 44u);
  for (int i = 44; i < 300; ++i) {
    auto next = slow.try_receive();
    ASSERT_TRUE(next);
    ASSERT_EQ(std::get<DocumentChange>(*next).name, "doc" + std::to_string(i));
  }
  EXPECT_FALSE(slow.try_receive());
  EXPECT_FALSE(slow.receive_for(std::chrono::milliseconds(1)));
}

TEST(DocumentsChangeChannel, ReceiversAreIndependentAndWakeOnSend) {
  ChangeSender sender = ChangeSender::make_channel(4);
  ChangeReceiver a = sender.subscribe();
  {
    ChangeReceiver b = sender.subscribe();
    EXPECT_EQ(sender.receiver_count(), 2u);
  }
  EXPECT_EQ(sender.receiver_count(), 1u);
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sender.send(DocumentChange{"system", ChangeKind::kRebuilt});
  });
  auto got = a.receive_for(std::chrono::seconds(5));
  later.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(std::get<DocumentChange>(*got).kind, ChangeKind::kRebuilt);
}

}  // namespace
}  // namespace tavrel::core
