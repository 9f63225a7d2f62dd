// The full save built off the write's path: committed with a later chunk
// over the state it was built from, waited for at the cap, left out or
// retried when it fails, stopped with its document, and safe against a
// process killed at any point.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_persistence.h"
#include "session_fixture.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::open_handle;
using testing::put_root_string;
using testing::root_summary;
using testing::with_document;

constexpr std::string_view kName = "procedure_log.entries";

std::string key_of(int i) { return "k" + std::to_string(i); }

void put(crdt::Document& doc, const std::string& key, const std::string& value) {
  crdt::Transaction tx = doc.transaction();
  ASSERT_TRUE(write_doc_string(doc, tx, crdt::ObjId::root(), key, value));
  (void)tx.commit(1'700'000'000'000);
}

// What an earlier run leaves: a full save of `records` keys, then
// `chunks` chunks of one edit each (keys k0, k1, ...). Gives the document.
crdt::Document store_history(const DeviceStore& device, int records, int chunks) {
  crdt::Document doc(device_actor(1));
  for (int r = 0; r < records; ++r) put(doc, "record " + std::to_string(r), "value");
  EXPECT_TRUE(store_document_snapshot(device.store(), kName, doc.save()));
  for (int i = 0; i < chunks; ++i) {
    put(doc, key_of(i), "v" + std::to_string(i));
    EXPECT_TRUE(append_document_chunk(device.store(), kName, doc.save_incremental()));
  }
  return doc;
}

// The stored rows of the document, sealed, as they lie in the file.
struct Rows {
  std::optional<Bytes> snapshot;
  std::vector<ChunkEntry> chunks;
};
Rows rows(const DeviceStore& device) {
  auto read = device.database()->begin_read();
  EXPECT_TRUE(read);
  return {*read->get(TextTable::kDocuments, kName), *read->chunks(kName)};
}

std::string memory_summary(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return root_summary(s.document); });
}

std::string reload_summary(const DeviceStore& device) {
  auto doc = load_document(device.store(), kName, device_actor(1));
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message());
  return doc ? root_summary(*doc) : std::string();
}

void wait_for_worker(const DocumentHandle& handle) {
  with_document(handle, [](DocumentState& s) {
    ASSERT_TRUE(s.background.pending());
    s.background.wait_finished();
  });
}

TEST(DocumentsBackgroundSave, TheWorkersSaveGoesInWithTheNextChunkInPlaceOfTheChunksItCovers) {
  DeviceStore device;
  store_history(device, 20, kBackgroundSaveFirstStart - 2);
  auto handle = open_handle(device, kName, device_actor(1));
  const auto before = background_save_counts();

  ASSERT_TRUE(put_root_string(handle, "a", "1"));
  EXPECT_FALSE(with_document(handle, [](DocumentState& s) { return s.background.pending(); }));
  ASSERT_TRUE(put_root_string(handle, "b", "2"));
  ASSERT_EQ(device.chunk_count(kName), kBackgroundSaveFirstStart);
  const Rows at_start = rows(device);
  wait_for_worker(handle);
  EXPECT_EQ(rows(device).chunks.size(), at_start.chunks.size()) << "the worker writes nothing";

  ASSERT_TRUE(put_root_string(handle, "c", "3"));
  const Rows after = rows(device);
  EXPECT_NE(after.snapshot, at_start.snapshot);
  ASSERT_EQ(after.chunks.size(), 1u);
  EXPECT_EQ(background_save_counts().committed, before.committed + 1);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
  auto reloaded = load_document(device.store(), kName, device_actor(1));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->heads(),
            with_document(handle, [](DocumentState& s) { return s.document.heads(); }));

  // The next round brings the worker's own document on from the save it
  // made, with the chunks stored since.
  for (int i = 0; i < 62 && background_save_counts().committed < before.committed + 2; ++i) {
    ASSERT_TRUE(put_root_string(handle, "d", std::to_string(i)));
    ASSERT_LE(device.chunk_count(kName), kMaxDocumentChunksWithWorker);
  }
  EXPECT_EQ(background_save_counts().committed, before.committed + 2);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
  reloaded = load_document(device.store(), kName, device_actor(1));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->heads(),
            with_document(handle, [](DocumentState& s) { return s.document.heads(); }));
}

// The write that finds 63 chunks while the worker runs stores its chunk
// without waiting for it (the worker over 20,000 records is still at work
// one write after it started); the worker's save goes in with the next
// write after it ended, in place of the chunks it covers.
TEST(DocumentsBackgroundSave, TheWriteAtTheCapStoresItsChunkWhileTheWorkerRuns) {
  DeviceStore device;
  store_history(device, 20'000, kMaxDocumentChunks - 1);
  auto handle = open_handle(device, kName, device_actor(1));
  const auto before = background_save_counts();

  ASSERT_TRUE(put_root_string(handle, "a", "1"));
  ASSERT_EQ(device.chunk_count(kName), kMaxDocumentChunks);
  ASSERT_TRUE(with_document(handle, [](DocumentState& s) { return s.background.pending(); }));
  ASSERT_TRUE(put_root_string(handle, "b", "2"));
  EXPECT_EQ(background_save_counts().waited, before.waited);
  EXPECT_EQ(background_save_counts().built_in_line, before.built_in_line);
  // Past the cap while the worker runs, or its save in already.
  const std::uint64_t at_b = device.chunk_count(kName);
  EXPECT_TRUE(at_b == kMaxDocumentChunks + 1 || at_b == 1u) << at_b;
  EXPECT_EQ(reload_summary(device), memory_summary(handle));

  if (with_document(handle, [](DocumentState& s) { return s.background.pending(); }))
    wait_for_worker(handle);
  ASSERT_TRUE(put_root_string(handle, "c", "3"));
  const auto counts = background_save_counts();
  EXPECT_EQ(counts.committed, before.committed + 1);
  EXPECT_EQ(counts.waited, before.waited);
  EXPECT_EQ(counts.built_in_line, before.built_in_line);
  EXPECT_LE(device.chunk_count(kName), 2u);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
}

// Back-to-back writes over a large document never wait for the worker nor
// build a full save in line: the chunks pass the cap while it runs, come
// back under it with the save it hands in, and the file reloads to memory
// after every write.
TEST(DocumentsBackgroundSave, BackToBackWritesNeverWaitForTheWorker) {
  DeviceStore device;
  store_history(device, 20'000, kBackgroundSaveFirstStart - 1);
  auto handle = open_handle(device, kName, device_actor(1));
  const auto before = background_save_counts();
  std::uint64_t most = 0;
  for (int i = 0; i < 120; ++i) {
    ASSERT_TRUE(put_root_string(handle, key_of(i % 30), std::to_string(i)));
    most = std::max(most, device.chunk_count(kName));
    ASSERT_LE(device.chunk_count(kName), kMaxDocumentChunksWithWorker);
  }
  const auto counts = background_save_counts();
  EXPECT_EQ(counts.waited, before.waited);
  EXPECT_EQ(counts.built_in_line, before.built_in_line);
  EXPECT_GT(counts.started, before.started);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
  // Once the workers have ended, the writes bring the chunks back under the
  // cap (a save covers the chunks up to its start, and may start the next
  // worker).
  for (int round = 0; round < 2; ++round) {
    if (with_document(handle, [](DocumentState& s) { return s.background.pending(); }))
      wait_for_worker(handle);
    ASSERT_TRUE(put_root_string(handle, "last", std::to_string(round)));
  }
  EXPECT_LT(device.chunk_count(kName), kMaxDocumentChunks) << "most chunks seen " << most;
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
}

// Chunks past the cap, as a session ended while its worker ran leaves them:
// the document loads whole, and the first write starts a worker and stores
// its chunk instead of building the full save in line.
TEST(DocumentsBackgroundSave, ChunksPastTheCapLoadAndTheNextWriteStartsAWorker) {
  DeviceStore device;
  crdt::Document expected = store_history(device, 200, kMaxDocumentChunks + 40);
  ASSERT_EQ(device.chunk_count(kName), kMaxDocumentChunks + 40);
  EXPECT_EQ(reload_summary(device), root_summary(expected));
  auto handle = open_handle(device, kName, device_actor(1));
  EXPECT_EQ(memory_summary(handle), root_summary(expected));
  const auto before = background_save_counts();

  ASSERT_TRUE(put_root_string(handle, "a", "1"));
  EXPECT_EQ(background_save_counts().built_in_line, before.built_in_line);
  EXPECT_EQ(background_save_counts().started, before.started + 1);
  EXPECT_EQ(device.chunk_count(kName), kMaxDocumentChunks + 41);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));

  wait_for_worker(handle);
  ASSERT_TRUE(put_root_string(handle, "b", "2"));
  EXPECT_EQ(background_save_counts().committed, before.committed + 1);
  EXPECT_EQ(device.chunk_count(kName), 1u);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
}

// At the worker's own bound the write waits for it and stores its save
// first; the chunk past that bound is never stored.
TEST(DocumentsBackgroundSave, AtTheWorkersBoundTheWriteWaitsForIt) {
  DeviceStore device;
  store_history(device, 2'000, kMaxDocumentChunksWithWorker - 1);
  auto handle = open_handle(device, kName, device_actor(1));
  const auto before = background_save_counts();

  ASSERT_TRUE(put_root_string(handle, "a", "1"));
  ASSERT_EQ(device.chunk_count(kName), kMaxDocumentChunksWithWorker);
  ASSERT_TRUE(with_document(handle, [](DocumentState& s) { return s.background.pending(); }));
  ASSERT_TRUE(put_root_string(handle, "b", "2"));

  const auto counts = background_save_counts();
  EXPECT_EQ(counts.committed, before.committed + 1);
  EXPECT_EQ(counts.built_in_line, before.built_in_line);
  EXPECT_LE(counts.waited, before.waited + 1);
  EXPECT_EQ(device.chunk_count(kName), 1u);
  EXPECT_EQ(reload_summary(device), memory_summary(handle));
}

TEST(DocumentsBackgroundSave, AFailedWorkerLeavesTheStoreAsItWasIsRetriedAndTheCapStillHolds) {
  DeviceStore device;
  store_history(device, 20, kMaxDocumentChunks - 1);
  auto handle = open_handle(device, kName, device_actor(1));
  // A chunk damaged after the document was opened: memory is whole, the
  // worker's read of the file fails.
  {
    auto write = device.database()->begin_write();
    ASSERT_TRUE(write);
    ASSERT_TRUE(write->put_chunk(kName, 5, text_bytes("damaged")));
    ASSERT_TRUE(write->commit());
  }
  const auto before = background_save_counts();

  ASSERT_TRUE(put_root_string(handle, "a", "1"));
  const Rows with_worker = rows(device);
  wait_for_worker(handle);
  const Rows after_worker = rows(device);
  EXPECT_EQ(after_worker.snapshot, with_worker.snapshot);
  ASSERT_EQ(after_worker.chunks.size(), with_worker.chunks.size());
  for (std::size_t i = 0; i < after_worker.chunks.size(); ++i)
    EXPECT_EQ(after_worker.chunks[i].value, with_worker.chunks[i].value);

  // At the cap, with no usable save, the write stores the whole document.
  ASSERT_TRUE(put_root_string(handle, "b", "2"));
  const auto counts = background_save_counts();
  EXPECT_EQ(counts.failed, before.failed + 1);
  EXPECT_EQ(counts.built_in_line, before.built_in_line + 1);
  EXPECT_EQ(device.chunk_count(kName), 0u);
  EXPECT_EQ(reload_summary(device), memory_summary(handle)) << "the damaged chunk is gone";

  // Below the cap a failure is tried again a few writes later, not at once.
  DeviceStore other;
  store_history(other, 20, kBackgroundSaveStart + 4);
  auto second = open_handle(other, kName, device_actor(1));
  {
    auto write = other.database()->begin_write();
    ASSERT_TRUE(write);
    ASSERT_TRUE(write->put_chunk(kName, 1, text_bytes("damaged")));
    ASSERT_TRUE(write->commit());
  }
  const auto started = background_save_counts().started;
  ASSERT_TRUE(put_root_string(second, "a", "1"));
  wait_for_worker(second);
  ASSERT_TRUE(put_root_string(second, "b", "2"));
  EXPECT_EQ(background_save_counts().started, started + 1) << "not again at once";
  int writes = 0;
  while (background_save_counts().started == started + 1 && writes < 20) {
    ASSERT_TRUE(put_root_string(second, "c", std::to_string(writes)));
    ++writes;
  }
  EXPECT_EQ(background_save_counts().started, started + 2);
  EXPECT_LE(writes, kBackgroundSaveRetryWrites);
}

std::size_t thread_count() {
  std::size_t n = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++n;
    closedir(tasks);
  }
  return n;
}

TEST(DocumentsBackgroundSave, DroppingTheDocumentStopsItsWorkerAndLosesNothing) {
  DeviceStore device;
  store_history(device, 5'000, kBackgroundSaveFirstStart - 1);
  const std::size_t threads = thread_count();
  std::string summary;
  {
    auto handle = open_handle(device, kName, device_actor(1));
    ASSERT_TRUE(put_root_string(handle, "last", "edit"));
    ASSERT_TRUE(with_document(handle, [](DocumentState& s) { return s.background.pending(); }));
    summary = memory_summary(handle);
  }
  EXPECT_EQ(thread_count(), threads);
  // Nothing holds the file any more: it opens again, as after a lock.
  device.close();
  device.open();
  EXPECT_EQ(reload_summary(device), summary);
}

TEST(DocumentsBackgroundSave, LockingTheVaultWhileAWorkerRunsKeepsEveryEditAndLeavesNoThread) {
  testing::CoreFixture core;
  const std::size_t threads = thread_count();
  ASSERT_TRUE(core.open());
  std::string summary;
  {
    const std::shared_ptr<Session> session = core.current();
    ASSERT_TRUE(session);
    const DocumentHandle handle = require_document(*session->documents, "procedure_log.profile");
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(put_root_string(handle, "probe " + std::to_string(i), "x"));
    for (int i = 0;
         i < 64 && !with_document(handle, [](DocumentState& s) { return s.background.pending(); });
         ++i)
      ASSERT_TRUE(*put_root_string(handle, "probe", std::to_string(i)));
    ASSERT_TRUE(with_document(handle, [](DocumentState& s) { return s.background.pending(); }));
    summary = memory_summary(handle);
    core.state().session.remove();
  }
  EXPECT_LE(thread_count(), threads);
  ASSERT_TRUE(core.open());
  const DocumentHandle reopened =
      require_document(*core.current()->documents, "procedure_log.profile");
  EXPECT_EQ(memory_summary(reopened), summary);
}

// A process killed with the worker's save built but not stored keeps the old
// save and all its chunks; killed after the write that stored it, the new
// save and the chunks after it. Either way the document is whole.
TEST(DocumentsBackgroundSaveDeathTest, AKillBeforeOrAfterTheCommitLeavesOneWholeState) {
  for (const bool after_commit : {false, true}) {
    SCOPED_TRACE(after_commit ? "after the commit" : "before the commit");
    DeviceStore device;
    crdt::Document expected = store_history(device, 50, kBackgroundSaveFirstStart - 1);
    put(expected, "a", "1");
    if (after_commit) put(expected, "b", "2");
    const Rows stored = rows(device);
    device.close();

    EXPECT_EXIT(
        {
          device.open();
          auto handle = open_handle(device, kName, device_actor(1));
          (void)put_root_string(handle, "a", "1");
          wait_for_worker(handle);
          if (after_commit) (void)put_root_string(handle, "b", "2");
          raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    device.open();
    const Rows left = rows(device);
    if (after_commit) {
      EXPECT_NE(left.snapshot, stored.snapshot);
      EXPECT_EQ(left.chunks.size(), 1u);
    } else {
      EXPECT_EQ(left.snapshot, stored.snapshot);
      EXPECT_EQ(left.chunks.size(), kBackgroundSaveFirstStart);
    }
    EXPECT_EQ(reload_summary(device), root_summary(expected));
  }
}

// Killed at moments spread over two rounds of the worker (inside a commit
// too): the file always loads, within the worker's bound, with every edit that had
// returned and at most the one under way.
TEST(DocumentsBackgroundSaveDeathTest, AKillAtAnyMomentLosesNoReturnedEdit) {
  std::mt19937 random(30);
  for (int round = 0; round < 10; ++round) {
    DeviceStore device;
    store_history(device, 1'000, 0);
    device.close();
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    const auto delay = std::chrono::microseconds(20'000 + random() % 300'000);
    EXPECT_EXIT(
        {
          close(acks[0]);
          device.open();
          auto handle = open_handle(device, kName, device_actor(1));
          std::thread killer([delay] {
            std::this_thread::sleep_for(delay);
            raise(SIGKILL);
          });
          for (int i = 0;; ++i) {
            if (!put_root_string(handle, key_of(i), "v")) break;
            if (write(acks[1], &i, sizeof i) != sizeof i) break;
          }
          killer.join();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    close(acks[1]);
    int acked = -1;
    for (int i = 0; read(acks[0], &i, sizeof i) == sizeof i;) acked = i;
    close(acks[0]);

    device.open();
    EXPECT_LE(device.chunk_count(kName), kMaxDocumentChunksWithWorker);
    auto doc = load_document(device.store(), kName, device_actor(1));
    ASSERT_TRUE(doc) << doc.error().message();
    for (int i = 0; i <= acked + 1; ++i) {
      auto value = read_doc_string(*doc, crdt::ObjId::root(), key_of(i));
      ASSERT_TRUE(value);
      if (i <= acked) {
        EXPECT_TRUE(*value) << "edit " << i << " of " << acked << " returned";
      }
    }
    auto beyond = read_doc_string(*doc, crdt::ObjId::root(), key_of(acked + 2));
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(*beyond);
  }
}

}  // namespace
}  // namespace tavrel::core
