#include "foundation/storage/sealed_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "../storage_fixture.h"

namespace tavrel::core {
namespace {

using testing::dump_tables;
using testing::run_sql;
using testing::TempDir;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

StorageKey key_from(std::uint8_t fill) {
  std::array<std::uint8_t, 32> master{};
  master.fill(fill);
  return derive_storage_key(master);
}

class SealedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_database(dir_.file());
    ASSERT_TRUE(opened);
    database_ = *opened;
  }
  SealedStore store(std::uint8_t fill = 7) const { return SealedStore(database_, key_from(fill)); }
  // Writes raw bytes into a table, as if a blob had been moved there.
  void put_raw(TextTable table, std::string_view key, ByteView value) {
    auto write = database_->begin_write();
    ASSERT_TRUE(write);
    ASSERT_TRUE(write->put(table, key, value));
    ASSERT_TRUE(write->commit());
  }
  Bytes raw(TextTable table, std::string_view key) {
    auto read = database_->begin_read();
    return read->get(table, key)->value_or(Bytes{});
  }

  TempDir dir_;
  std::shared_ptr<Database> database_;
};

TEST_F(SealedStoreTest, StorageKeyDerivation) {
  EXPECT_EQ(kStorageKeyContext.size(), 34u);
  for (char c : kStorageKeyContext) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
  const StorageKey a = key_from(1);
  const StorageKey again = key_from(1);
  const StorageKey b = key_from(2);
  EXPECT_TRUE(std::equal(a.span().begin(), a.span().end(), again.span().begin()));
  EXPECT_FALSE(std::equal(a.span().begin(), a.span().end(), b.span().begin()));
}

TEST_F(SealedStoreTest, SettingsPutGetRemove) {
  const SealedStore sealed = store();
  EXPECT_EQ(*get_sealed_setting(sealed, "sync.identity"), std::nullopt);
  ASSERT_TRUE(put_sealed_setting(sealed, "sync.identity", bytes_of("first")));
  ASSERT_TRUE(put_sealed_setting(sealed, "sync.identity", bytes_of("second")));
  EXPECT_EQ(*get_sealed_setting(sealed, "sync.identity"), bytes_of("second"));
  ASSERT_TRUE(put_sealed_setting(sealed, "empty", Bytes{}));
  EXPECT_EQ(*get_sealed_setting(sealed, "empty"), Bytes{});
  // The value at rest is a sealed blob, not the plaintext.
  EXPECT_EQ(raw(TextTable::kSettings, "sync.identity").size(), 6u + 41u);
  ASSERT_TRUE(remove_sealed_setting(sealed, "sync.identity"));
  EXPECT_EQ(*get_sealed_setting(sealed, "sync.identity"), std::nullopt);
  EXPECT_TRUE(remove_sealed_setting(sealed, "never.written"));
  // A clone reads and writes the same data.
  const SealedStore clone = sealed.clone();
  EXPECT_EQ(*get_sealed_setting(clone, "empty"), Bytes{});
}

TEST_F(SealedStoreTest, ChunksNumberFromZeroAndLoadInNumericOrder) {
  const SealedStore sealed = store();
  auto empty = load_sealed_document(sealed, "system");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->snapshot);
  EXPECT_TRUE(empty->chunks.empty());
  for (int i = 0; i < 11; ++i) {
    auto count = append_document_chunk(sealed, "system", bytes_of("c" + std::to_string(i)));
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, static_cast<std::uint64_t>(i + 1));
  }
  ASSERT_TRUE(append_document_chunk(sealed, "system.incoming", bytes_of("staged")));
  auto loaded = load_sealed_document(sealed, "system");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->chunks.size(), 11u);
  EXPECT_EQ(loaded->chunks[9], bytes_of("c9"));
  EXPECT_EQ(loaded->chunks[10], bytes_of("c10")) << "chunk 10 sorts after chunk 9";
  {
    auto read = database_->begin_read();
    auto chunks = read->chunks("system");
    EXPECT_EQ(chunks->back().chunk, 10u);
  }

  ASSERT_TRUE(store_document_snapshot(sealed, "system", bytes_of("whole")));
  loaded = load_sealed_document(sealed, "system");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->snapshot, bytes_of("whole"));
  EXPECT_TRUE(loaded->chunks.empty());
  EXPECT_EQ(*append_document_chunk(sealed, "system", bytes_of("after")), 1u);
  {
    auto read = database_->begin_read();
    EXPECT_EQ(read->chunks("system")->front().chunk, 0u) << "numbering starts again at 0";
  }
  auto staged = load_sealed_document(sealed, "system.incoming");
  ASSERT_TRUE(staged);
  EXPECT_EQ(staged->chunks, std::vector<Bytes>{bytes_of("staged")})
      << "a longer name is neither loaded nor deleted with the shorter one";
}

// A save prepared from a marked state goes in with the next chunk only while
// that state is still the stored one; the chunks after the mark stay.
TEST_F(SealedStoreTest, PreparedSaveCommitsWithTheChunkOnlyOverTheStateItWasMadeFrom) {
  struct Case {
    const char* name;
    // Runs between the mark and the write.
    std::function<void(const SealedStore&)> meanwhile;
    bool replaced;
    std::vector<Bytes> chunks_after;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](const SealedStore&) {}, true, {bytes_of("new")}},
      {"a chunk appended after the mark",
       [](const SealedStore& s) {
         ASSERT_TRUE(append_document_chunk(s, "system", bytes_of("c2")));
       },
       true,
       {bytes_of("c2"), bytes_of("new")}},
      {"a full save written meanwhile",
       [](const SealedStore& s) {
         ASSERT_TRUE(store_document_snapshot(s, "system", bytes_of("w")));
       },
       false,
       {bytes_of("new")}},
      {"the chunks dropped and numbered again up to the mark",
       [this](const SealedStore& s) {
         auto write = database_->begin_write();
         ASSERT_TRUE(write);
         ASSERT_TRUE(write->remove_chunks("system"));
         ASSERT_TRUE(write->commit());
         for (const char* c : {"x0", "x1"})
           ASSERT_TRUE(append_document_chunk(s, "system", bytes_of(c)));
       },
       false,
       {bytes_of("x0"), bytes_of("x1"), bytes_of("new")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SealedStore sealed = store();
    ASSERT_TRUE(store_document_snapshot(sealed, "system", bytes_of("base")));
    for (const char* chunk : {"c0", "c1"})
      ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of(chunk)));
    auto marked = load_marked_document(sealed, "system");
    ASSERT_TRUE(marked);
    ASSERT_TRUE(marked->mark);
    EXPECT_EQ(marked->mark->last_chunk, 1u);
    auto sealed_save = seal_document_save(sealed, "system", bytes_of("merged"));
    ASSERT_TRUE(sealed_save);
    const PreparedSave prepared{*sealed_save, *marked->mark};
    c.meanwhile(sealed);
    const auto before = load_sealed_document(sealed, "system");

    auto written = write_document_chunk(sealed, "system", bytes_of("new"), &prepared, 63);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->replaced, c.replaced);
    EXPECT_FALSE(written->full);
    EXPECT_EQ(written->chunks, c.chunks_after.size());
    auto after = load_sealed_document(sealed, "system");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->snapshot, c.replaced ? bytes_of("merged") : before->snapshot);
    EXPECT_EQ(after->chunks, c.chunks_after);
    ASSERT_TRUE(store_document_snapshot(sealed, "system", bytes_of("reset")));
  }
}

// At the cap nothing is written, a prepared save included; with the save
// freeing room the chunk goes in. Numbers continue past the deleted ones.
TEST_F(SealedStoreTest, CappedChunkWriteWritesNothingWhenFull) {
  const SealedStore sealed = store();
  for (const char* chunk : {"c0", "c1", "c2"})
    ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of(chunk)));
  auto marked = load_marked_document(sealed, "system");
  ASSERT_TRUE(marked && marked->mark);
  EXPECT_FALSE(marked->mark->snapshot_blob);
  auto full = write_document_chunk(sealed, "system", bytes_of("c3"), nullptr, 3);
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->full);
  EXPECT_EQ(full->chunks, 3u);
  EXPECT_EQ(load_sealed_document(sealed, "system")->chunks.size(), 3u);

  // A save covering chunks 0 to 2, with chunk 3 added after its mark: at a
  // cap of 1 the room it frees is too little and the whole commit is dropped.
  const PreparedSave prepared{*seal_document_save(sealed, "system", bytes_of("s")), *marked->mark};
  ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of("c3")));
  auto still_full = write_document_chunk(sealed, "system", bytes_of("c4"), &prepared, 1);
  ASSERT_TRUE(still_full);
  EXPECT_TRUE(still_full->full);
  EXPECT_FALSE(load_sealed_document(sealed, "system")->snapshot) << "rolled back";

  auto written = write_document_chunk(sealed, "system", bytes_of("c4"), &prepared, 3);
  ASSERT_TRUE(written);
  EXPECT_TRUE(written->replaced);
  EXPECT_EQ(written->chunks, 2u);
  auto read = database_->begin_read();
  auto chunks = read->chunks("system");
  ASSERT_EQ(chunks->size(), 2u);
  EXPECT_EQ(chunks->front().chunk, 3u);
  EXPECT_EQ(chunks->back().chunk, 4u);
}

TEST_F(SealedStoreTest, MovedOrForeignBlobsDoNotOpen) {
  const SealedStore sealed = store();
  ASSERT_TRUE(put_sealed_setting(sealed, "a", bytes_of("secret")));
  ASSERT_TRUE(store_document_snapshot(sealed, "system", bytes_of("doc")));
  ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of("zero")));
  ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of("one")));

  put_raw(TextTable::kSettings, "b", raw(TextTable::kSettings, "a"));
  EXPECT_EQ(get_sealed_setting(sealed, "b").error(), StorageError::undecryptable());
  put_raw(TextTable::kSettings, "c", raw(TextTable::kDocuments, "system"));
  EXPECT_EQ(get_sealed_setting(sealed, "c").error(), StorageError::undecryptable())
      << "moved from another table";
  put_raw(TextTable::kDocuments, "procedure_log.entries", raw(TextTable::kDocuments, "system"));
  EXPECT_FALSE(load_sealed_document(sealed, "procedure_log.entries"));
  // Chunk 0's blob copied over chunk 1: the whole load fails.
  {
    auto read = database_->begin_read();
    const Bytes chunk_zero = read->chunks("system")->front().value;
    auto write = database_->begin_write();
    ASSERT_TRUE(write->put_chunk("system", 1, chunk_zero));
    ASSERT_TRUE(write->commit());
  }
  auto broken = load_sealed_document(sealed, "system");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message(), "stored data cannot be decrypted");
  // Under another key nothing opens.
  EXPECT_EQ(get_sealed_setting(store(8), "a").error(), StorageError::undecryptable());
  // A damaged byte.
  Bytes damaged = raw(TextTable::kSettings, "a");
  damaged[30] ^= 1;
  put_raw(TextTable::kSettings, "a", damaged);
  EXPECT_EQ(get_sealed_setting(sealed, "a").error(), StorageError::undecryptable());
}

TEST_F(SealedStoreTest, OutdatedStoreRefusesEveryWriteAndChangesNothing) {
  struct Reset {
    const char* name;
    std::function<void(Database&)> run;
  };
  const std::vector<Reset> resets = {
      {"clear_sealed_tables", [](Database& db) { ASSERT_TRUE(clear_sealed_tables(db)); }},
      {"wipe_database", [](Database& db) { ASSERT_TRUE(wipe_database(db)); }},
      {"re-keying",
       [](Database& db) {
         auto write = db.begin_write();
         ASSERT_TRUE(write);
         write->advance_identity();
         ASSERT_TRUE(write->commit());
       }},
  };
  using Write = std::function<Expected<void, StorageError>(const SealedStore&)>;
  const std::vector<std::pair<const char*, Write>> writes = {
      {"put setting",
       [](const SealedStore& s) { return put_sealed_setting(s, "k", bytes_of("v")); }},
      {"remove absent setting",
       [](const SealedStore& s) { return remove_sealed_setting(s, "absent"); }},
      {"append chunk",
       [](const SealedStore& s) -> Expected<void, StorageError> {
         auto appended = append_document_chunk(s, "system", bytes_of("c"));
         if (!appended) return make_unexpected(appended.error());
         return {};
       }},
      {"snapshot",
       [](const SealedStore& s) { return store_document_snapshot(s, "system", bytes_of("d")); }},
      {"replace",
       [](const SealedStore& s) {
         return replace_document_snapshot(s, "system", bytes_of("d"), "crdt.generation.system",
                                          bytes_of("g"), RetiredPair{"system.incoming", "x"});
       }},
  };
  for (const Reset& reset : resets) {
    SCOPED_TRACE(reset.name);
    const SealedStore old_store = store();
    ASSERT_TRUE(put_sealed_setting(old_store, "before", bytes_of("v")));
    ASSERT_TRUE(put_preference(*database_, "appearance.theme", bytes_of("dark")));
    reset.run(*database_);
    const SealedStore fresh = store();
    ASSERT_TRUE(put_sealed_setting(fresh, "after", bytes_of("w")));
    ASSERT_TRUE(append_document_chunk(fresh, "system", bytes_of("c")));
    const std::string before = dump_tables(dir_.file());
    for (const auto& [name, write] : writes) {
      auto refused = write(old_store);
      ASSERT_FALSE(refused) << name;
      EXPECT_EQ(refused.error(), StorageError::resealed()) << name;
      EXPECT_EQ(dump_tables(dir_.file()), before) << name;
    }
    // Reads through the old store still work on what is there.
    EXPECT_EQ(*get_sealed_setting(old_store, "after"), bytes_of("w"));
  }
}

TEST_F(SealedStoreTest, ReplaceSnapshotRetiresInTheSameCommit) {
  const SealedStore sealed = store();
  ASSERT_TRUE(store_document_snapshot(sealed, "system.incoming", bytes_of("staged")));
  ASSERT_TRUE(append_document_chunk(sealed, "system.incoming", bytes_of("staged chunk")));
  ASSERT_TRUE(put_sealed_setting(sealed, "crdt.incoming.system", bytes_of("stamp")));
  ASSERT_TRUE(append_document_chunk(sealed, "system", bytes_of("old chunk")));

  // A failure at the very end of the transaction: nothing becomes visible.
  ASSERT_TRUE(run_sql(dir_.file(),
                      "CREATE TRIGGER refuse BEFORE DELETE ON settings WHEN OLD.key = "
                      "'crdt.incoming.system' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const std::string before = dump_tables(dir_.file());
  const RetiredPair retired{"system.incoming", "crdt.incoming.system"};
  auto failed = replace_document_snapshot(sealed, "system", bytes_of("promoted"),
                                          "crdt.generation.system", bytes_of("gen"), retired);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "database error: refused");
  EXPECT_EQ(dump_tables(dir_.file()), before);

  ASSERT_TRUE(run_sql(dir_.file(), "DROP TRIGGER refuse"));
  ASSERT_TRUE(replace_document_snapshot(sealed, "system", bytes_of("promoted"),
                                        "crdt.generation.system", bytes_of("gen"), retired));
  auto system = load_sealed_document(sealed, "system");
  EXPECT_EQ(system->snapshot, bytes_of("promoted"));
  EXPECT_TRUE(system->chunks.empty());
  EXPECT_EQ(*get_sealed_setting(sealed, "crdt.generation.system"), bytes_of("gen"));
  auto staged = load_sealed_document(sealed, "system.incoming");
  EXPECT_FALSE(staged->snapshot);
  EXPECT_TRUE(staged->chunks.empty());
  EXPECT_EQ(*get_sealed_setting(sealed, "crdt.incoming.system"), std::nullopt);
}

TEST_F(SealedStoreTest, WriterWaitingBehindAResetIsRefused) {
  for (int round = 0; round < 20; ++round) {
    const SealedStore old_store = store();
    auto reset = database_->begin_write();
    ASSERT_TRUE(reset);
    std::atomic<bool> done{false};
    Expected<void, StorageError> outcome;
    std::thread writer([&] {
      outcome = put_sealed_setting(old_store, "late", bytes_of("x"));
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(done.load()) << "the writer waits for the transaction";
    ASSERT_TRUE(reset->recreate(TextTable::kSettings));
    reset->advance_identity();
    ASSERT_TRUE(reset->commit());
    writer.join();
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), StorageError::resealed());
    EXPECT_EQ(*get_sealed_setting(store(), "late"), std::nullopt);
  }
}

TEST_F(SealedStoreTest, ConcurrentAppendsKeepDistinctNumbers) {
  const SealedStore sealed = store();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&sealed, t] {
      SealedStore mine = sealed.clone();
      for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(append_document_chunk(mine, "system", bytes_of(std::to_string(t * 100 + i))));
        ASSERT_TRUE(get_sealed_setting(mine, "missing"));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto loaded = load_sealed_document(sealed, "system");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->chunks.size(), 40u);
}

}  // namespace
}  // namespace tavrel::core
