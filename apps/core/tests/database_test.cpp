/*
 * Exercises the database store against real files: what opening creates or refuses, how
 * transactions isolate and roll back, how chunks are ordered, and what clearing and compaction
 * leave behind. A typical case makes a temporary folder, opens the store there, writes through a
 * write transaction and checks the result through a read transaction or a dump of the tables taken
 * from outside the store. Contents written become visible with a commit; a transaction that goes
 * out of scope without one leaves nothing. Since a file can be open once at a time, inner blocks
 * close the store before it is opened again.
 */
#include "foundation/storage/database.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "storage_fixture.h"

namespace tavrel::core {
namespace {

using testing::dump_tables;
using testing::run_command;
using testing::run_sql;
using testing::TempDir;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. A failed
// opening therefore gives a null pointer, and callers must check it before dereferencing.
std::shared_ptr<Database> open_or_fail(const std::filesystem::path& file) {
  auto database = open_database(file);
  EXPECT_TRUE(database) << (database ? "" : database.error().message());
  return database ? *database : nullptr;
}

// Puts one entry in every table.
void fill(Database& database) {
  // A failing ASSERT here marks the test as failed but returns from this helper alone, so the
  // caller goes on. The keys and values matter to other tests: they look up "record" in the vault,
  // count one chunk under "system", and expect one row per table.
  auto write = database.begin_write();
  ASSERT_TRUE(write);
  ASSERT_TRUE(write->put(TextTable::kVault, "record", bytes_of("v")));
  ASSERT_TRUE(write->put(TextTable::kDocuments, "system", bytes_of("d")));
  ASSERT_TRUE(write->put_chunk("system", 0, bytes_of("c")));
  ASSERT_TRUE(write->put(TextTable::kSettings, "sync.identity", bytes_of("s")));
  ASSERT_TRUE(write->put(TextTable::kPreferences, "appearance.zoom", bytes_of("90")));
  ASSERT_TRUE(write->commit());
}

TEST(DatabaseTest, NewFileHoldsExactlyTheFiveTablesInWalMode) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  const std::string cli = TAVREL_SQLITE3_PROGRAM;
  ASSERT_FALSE(cli.empty()) << "the sqlite3 command-line tool is needed";
  // The store is still open here, so the tool connects read-only beside it. ORDER BY makes the
  // listing independent of the order in which the tables were created.
  EXPECT_EQ(run_command(cli + " -readonly '" + dir.file().string() +
                        "' \"SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name\""),
            "document_chunks\ndocuments\npreferences\nsettings\nvault\n");
  // WAL mode is recorded in the database file itself, so a separate connection reports it too.
  EXPECT_EQ(run_command(cli + " -readonly '" + dir.file().string() + "' 'PRAGMA journal_mode'"),
            "wal\n");
  const std::string schema = run_command(cli + " -readonly '" + dir.file().string() + "' .schema");
  // WITHOUT ROWID keeps the rows in the order of the primary key, so the chunks of one name lie
  // together, sorted by number.
  EXPECT_NE(schema.find("PRIMARY KEY (name, chunk)) WITHOUT ROWID"), std::string::npos) << schema;
  EXPECT_EQ(dump_tables(dir.file()), "");
}

TEST(DatabaseTest, ReopeningKeepsContentAndRecreatesOnlyMissingTables) {
  TempDir dir;
  {
    auto database = open_or_fail(dir.file());
    ASSERT_TRUE(database);
    fill(*database);
  }
  // Taken after the block has closed the store, and before the table is dropped, as the reference
  // for what must survive.
  const std::string before = dump_tables(dir.file());
  ASSERT_TRUE(run_sql(dir.file(), "DROP TABLE settings"));
  auto reopened = open_or_fail(dir.file());
  ASSERT_TRUE(reopened);
  // Recreating a missing table must not count as a wipe: the identity stays at 0, while the
  // clearing operations advance it by one.
  EXPECT_EQ(reopened->identity(), 0u);
  auto read = reopened->begin_read();
  ASSERT_TRUE(read);
  EXPECT_EQ(*read->get(TextTable::kVault, "record"), bytes_of("v"));
  auto settings = read->entries(TextTable::kSettings);
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->empty());
  std::string expected = before;
  // The dump holds one line per row, beginning with the table name. The filled store has a single
  // settings row, so cutting that one line gives the expected dump. The length includes the
  // newline: a line starting at 40 with its newline at 70 loses 70 - 40 + 1 = 31 characters.
  const auto line = expected.find("settings ");
  expected.erase(line, expected.find('\n', line) - line + 1);
  EXPECT_EQ(dump_tables(dir.file()), expected);
}

TEST(DatabaseTest, FileThatIsNotADatabaseIsRefusedWithTheStoreText) {
  TempDir dir;
  {
    // An SQLite file begins with a fixed header text, which a run of x never matches. The block
    // closes the stream, so the bytes are on disk before the opening.
    std::ofstream garbage(dir.file(), std::ios::binary);
    garbage << std::string(8192, 'x');
  }
  auto database = open_database(dir.file());
  ASSERT_FALSE(database);
  EXPECT_EQ(database.error().kind(), StorageError::Kind::kDatabase);
  EXPECT_EQ(database.error().message(), "database error: file is not a database");
}

TEST(DatabaseTest, TruncatedFileFailsWithTheStoreTextInsteadOfCrashing) {
  TempDir dir;
  {
    auto database = open_or_fail(dir.file());
    ASSERT_TRUE(database);
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    // 100 values of 3000 bytes make about 300,000 bytes, spread over many pages, so cutting the
    // file to a third is sure to lose some that the table needs.
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(write->put(TextTable::kSettings, "key" + std::to_string(i), Bytes(3000, 7)));
    }
    ASSERT_TRUE(write->commit());
  }
  std::filesystem::resize_file(dir.file(), std::filesystem::file_size(dir.file()) / 3);
  auto database = open_database(dir.file());
  // Damage may show at either of two moments. If opening already notices it, the error kind is
  // enough; otherwise the test goes on to a read that has to visit the lost pages.
  if (!database) {
    EXPECT_EQ(database.error().kind(), StorageError::Kind::kDatabase);
    return;
  }
  auto read = (*database)->begin_read();
  ASSERT_TRUE(read);
  auto entries = read->entries(TextTable::kSettings);
  // Starting the read may succeed on a damaged file; listing the whole table is what must report
  // the error, as a value and not as a short list.
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().message(), "database error: database disk image is malformed");
}

TEST(DatabaseTest, SecondOpeningIsRefusedInThisProcessAndAnother) {
  TempDir dir;
  {
    auto database = open_or_fail(dir.file());
    ASSERT_TRUE(database);
    auto second = open_database(dir.file());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), "database error: the database file is already open");

    // The parent keeps its store open while the child tries. The child reports through its exit
    // code, since a failed expectation recorded in its copy of the memory would never reach the
    // parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto in_child = open_database(dir.file());
      const bool refused = !in_child && in_child.error().message() ==
                                            "database error: the database file is already open";
      // _exit skips the destructors and exit handlers the child inherited, so it does not clean up
      // things that belong to the parent. 7 stands for the expected refusal and cannot be mistaken
      // for an ordinary 0 or 1.
      _exit(refused ? 7 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this must hold before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the child process was not refused";
  }
  // Once closed, the file opens again.
  EXPECT_TRUE(open_database(dir.file()));
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, just like an
// empty file.
std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DatabaseTest, FolderReachedThroughLinksOpensTheStoreInItsRealPlace) {
  struct Case {
    const char* name;
    // The data folder relative to the temporary folder, first through the
    // links, then as it really is.
    const char* linked;
    const char* real;
  };
  const Case cases[] = {
      {"a linked folder above the data folder", "home/data", "real-home/data"},
      {"the data folder itself a link", "real-home/link-to-data", "real-home/data"},
      {"two links on the way", "home/link-to-data", "real-home/data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    // Builds real-home/data, then home pointing to real-home, and real-home/link-to-data pointing
    // to data. The path home/link-to-data thus passes both links: home leads to real-home, and
    // link-to-data leads on to real-home/data.
    std::filesystem::create_directories(root.path() / "real-home" / "data");
    std::filesystem::create_directory_symlink(root.path() / "real-home", root.path() / "home");
    std::filesystem::create_directory_symlink(root.path() / "real-home" / "data",
                                              root.path() / "real-home" / "link-to-data");
    const auto through_link = root.path() / c.linked / "orvane.sqlite3";
    const auto real = root.path() / c.real / "orvane.sqlite3";
    {
      auto database = open_or_fail(through_link);
      ASSERT_TRUE(database);
      // canonical needs an existing file, so the comparison comes after the opening. It also
      // resolves links above the temporary folder, which the plain path would keep.
      EXPECT_EQ(database->path(), std::filesystem::canonical(real));
      fill(*database);
    }
    // Dumped through the real path, so a store created anywhere else would not pass.
    const std::string written = dump_tables(real);
    EXPECT_NE(written, "");
    // Reopened through the real path, then through the links again: the
    // same content, and the same file.
    for (const auto& path : {real, through_link}) {
      SCOPED_TRACE(path.string());
      // Closed at the end of each turn of the loop, which frees the file for the next path.
      auto database = open_or_fail(path);
      ASSERT_TRUE(database);
      auto read = database->begin_read();
      ASSERT_TRUE(read);
      EXPECT_EQ(*read->get(TextTable::kVault, "record"), bytes_of("v"));
      EXPECT_EQ(read->chunks("system")->size(), 1u);
      // Still one opening at a time, whichever way the file is named.
      auto second = open_database(path == real ? through_link : real);
      ASSERT_FALSE(second);
      EXPECT_EQ(second.error().message(), "database error: the database file is already open");
    }
    EXPECT_EQ(dump_tables(real), written);
    EXPECT_FALSE(std::filesystem::is_symlink(real));
  }
}

TEST(DatabaseTest, LinkInTheFilesPlaceOrBesideItIsRefusedAndNothingIsLeftBehind) {
  // The empty suffix puts the link in the place of the store itself; the others are the names
  // SQLite gives its side files. With the two flags this makes 4 x 2 x 2 = 16 combinations, less
  // the 2 skipped below, so 14 are run.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    for (const bool existing : {false, true}) {
      for (const bool dangling : {false, true}) {
        // A store and a link in its own place cannot both be there.
        if (existing && *suffix == '\0') continue;
        SCOPED_TRACE(std::string("link at orvane.sqlite3") + suffix +
                     (existing ? ", beside an existing store" : "") +
                     (dangling ? ", to nothing" : ""));
        // The data folder reached through a link: the refusal is the same.
        TempDir root;
        std::filesystem::create_directories(root.path() / "real-home" / "data");
        std::filesystem::create_directory_symlink(root.path() / "real-home", root.path() / "home");
        const auto store = root.path() / "home" / "data" / "orvane.sqlite3";
        const auto real_store = root.path() / "real-home" / "data" / "orvane.sqlite3";
        std::string before;
        if (existing) {
          {
            auto database = open_or_fail(store);
            ASSERT_TRUE(database);
            fill(*database);
          }
          before = dump_tables(real_store);
        }
        const auto target = root.path() / "elsewhere";
        if (!dangling) std::ofstream(target) << "not a store";
        const auto link = real_store.string() + suffix;
        // In the place of an empty log the dump's own connection left.
        std::filesystem::remove(link);
        // create_symlink throws when the name is taken, hence the removal before it. Removing a
        // name that does not exist is no error.
        std::filesystem::create_symlink(target, link);

        auto refused = open_database(store);
        ASSERT_FALSE(refused);
        // This is the system's text for ELOOP, which opening a file without following links gives
        // for a single link. No actual loop is involved.
        EXPECT_EQ(refused.error().message(),
                  "database error: cannot open the file: Too many levels of symbolic links");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        // A followed link would show at its target: a dangling one would have its target created,
        // and an existing one would have its text changed.
        if (dangling) {
          EXPECT_FALSE(std::filesystem::exists(target));
        } else {
          EXPECT_EQ(file_text(target), "not a store");
        }
        // If the link were followed, side files could be named after the target and not after the
        // store.
        EXPECT_FALSE(std::filesystem::exists(target.string() + "-wal"));
        // Left out for the empty suffix, where the store's path is the link itself and exists()
        // would follow it to the target.
        if (!existing && *suffix != '\0') {
          EXPECT_FALSE(std::filesystem::exists(real_store)) << "an empty store was left behind";
        }
        // Once the link is gone, the store opens, as it was.
        std::filesystem::remove(link);
        auto database = open_or_fail(store);
        ASSERT_TRUE(database);
        if (existing) {
          EXPECT_EQ(dump_tables(real_store), before);
        }
      }
    }
  }
}

TEST(DatabaseTest, PreferencesAndVaultEntries) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  // Two layers are checked: the outer one says whether the lookup worked, the inner one whether
  // the key has a value. A missing key is a success holding none.
  auto absent = get_preference(*database, "journal.columns");
  ASSERT_TRUE(absent);
  EXPECT_FALSE(*absent);
  // SQLite binds a null data pointer as NULL, and an empty vector may have one, so empty bytes
  // need to be told apart from no value.
  ASSERT_TRUE(put_preference(*database, "journal.columns", Bytes{}));
  auto empty = get_preference(*database, "journal.columns");
  ASSERT_TRUE(empty);
  ASSERT_TRUE(*empty) << "an empty value must read back as empty bytes, not none";
  EXPECT_TRUE((*empty)->empty());
  EXPECT_NE(
      dump_tables(dir.file()).find("preferences " + testing::hex("journal.columns", 15) + "=4:"),
      std::string::npos)
      << "stored as an empty BLOB";
  ASSERT_TRUE(put_vault_entry(*database, "record", bytes_of("one")));
  // A second put under the same key replaces the value.
  ASSERT_TRUE(put_vault_entry(*database, "record", bytes_of("two")));
  EXPECT_EQ(**get_vault_entry(*database, "record"), bytes_of("two"));
  // Keys are compared bytewise: case matters, and a quote is just a byte.
  ASSERT_TRUE(put_vault_entry(*database, "Record", bytes_of("upper")));
  // Spliced into SQL text, this key would close the string and match other rows. The next two
  // checks show that it neither changed "record" nor created an entry "a".
  ASSERT_TRUE(put_vault_entry(*database, "a' OR '1'='1", bytes_of("q")));
  EXPECT_EQ(**get_vault_entry(*database, "record"), bytes_of("two"));
  EXPECT_FALSE(*get_vault_entry(*database, "a"));
}

TEST(DatabaseTest, ChunksSortByNameThenUnsignedNumber) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  // 2^63 + 1 does not fit a signed 64-bit integer. Stored as one it would turn negative and sort
  // before 0, so this value shows whether the order is truly unsigned.
  const std::uint64_t huge = (std::uint64_t{1} << 63) + 1;
  {
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    // Written in descending order, so a correct result cannot come from insertion order. 9 and 10
    // catch a comparison as decimal text, which would put "10" first.
    for (std::uint64_t chunk : {huge, std::uint64_t{10}, std::uint64_t{9}, std::uint64_t{0}}) {
      ASSERT_TRUE(write->put_chunk("doc", chunk, bytes_of(std::to_string(chunk))));
    }
    // Names that extend or shorten "doc" show whether a lookup matches the whole name or just a
    // prefix.
    ASSERT_TRUE(write->put_chunk("doc.incoming", 0, bytes_of("other")));
    ASSERT_TRUE(write->put_chunk("do", 3, bytes_of("shorter")));
    ASSERT_TRUE(write->commit());
  }
  auto read = database->begin_read();
  ASSERT_TRUE(read);
  auto chunks = read->chunks("doc");
  ASSERT_TRUE(chunks);
  std::vector<std::uint64_t> numbers;
  for (const ChunkEntry& entry : *chunks) numbers.push_back(entry.chunk);
  EXPECT_EQ(numbers, (std::vector<std::uint64_t>{0, 9, 10, huge}));
  auto all = read->all_chunks();
  ASSERT_TRUE(all);
  std::vector<std::string> names;
  for (const ChunkEntry& entry : *all) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"do", "doc", "doc", "doc", "doc", "doc.incoming"}));
  // One chunk by its number: the same key encoding, and only that name's.
  EXPECT_EQ(read->chunk("doc", huge).value(), bytes_of(std::to_string(huge)));
  EXPECT_EQ(read->chunk("doc", 9).value(), bytes_of("9"));
  // Chunk 3 exists under "do" and chunk 9 under "doc", so a lookup that confused the names would
  // find something here.
  EXPECT_FALSE(read->chunk("doc", 3).value().has_value());
  EXPECT_FALSE(read->chunk("doc.incoming", 9).value().has_value());

  auto write = database->begin_write();
  ASSERT_TRUE(write);
  ASSERT_TRUE(write->remove_chunks("doc"));
  ASSERT_TRUE(write->commit());
  // A new read is needed: the earlier one still holds the snapshot from before the removal.
  auto after = database->begin_read();
  EXPECT_TRUE(after->chunks("doc")->empty());
  EXPECT_EQ(after->chunks("doc.incoming")->size(), 1u);
  EXPECT_EQ(after->chunks("do")->size(), 1u);
}

TEST(DatabaseTest, ClearingAndWipingTable) {
  struct Case {
    const char* name;
    // A plain function pointer, so the three operations run through the same checks. The flags
    // tell which tables must keep their one row.
    Expected<void, StorageError> (*operation)(Database&);
    bool keeps_vault;
    bool keeps_preferences;
  };
  const Case cases[] = {
      {"clear_sealed_tables", clear_sealed_tables, true, true},
      {"clear_all_but_preferences", clear_all_but_preferences, false, true},
      {"wipe_database", wipe_database, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto database = open_or_fail(dir.file());
    ASSERT_TRUE(database);
    fill(*database);
    ASSERT_TRUE(c.operation(*database));
    // A fresh store starts at 0, and clearing several tables in one operation still counts as a
    // single step.
    EXPECT_EQ(database->identity(), 1u) << "advanced by exactly one";
    auto read = database->begin_read();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->entries(TextTable::kDocuments)->empty());
    EXPECT_TRUE(read->all_chunks()->empty());
    EXPECT_TRUE(read->entries(TextTable::kSettings)->empty());
    EXPECT_EQ(read->entries(TextTable::kVault)->size(), c.keeps_vault ? 1u : 0u);
    EXPECT_EQ(read->entries(TextTable::kPreferences)->size(), c.keeps_preferences ? 1u : 0u);
    // The tables exist and take writes again.
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    EXPECT_TRUE(write->put_chunk("system", 0, bytes_of("again")));
    EXPECT_TRUE(write->put(TextTable::kSettings, "k", bytes_of("again")));
    EXPECT_TRUE(write->commit());
  }
}

TEST(DatabaseTest, FailedWriteTransactionLeavesTheFileAsItWas) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  fill(*database);
  // A failure the real store reports: a trigger refusing one key.
  ASSERT_TRUE(run_sql(dir.file(),
                      "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'boom' "
                      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
  const std::string before = dump_tables(dir.file());
  {
    // Three changes succeed before the fourth is refused. Nothing commits, so leaving the block
    // must undo them all, although the trigger's ABORT itself cancels just the failing statement.
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    ASSERT_TRUE(write->put(TextTable::kDocuments, "system", bytes_of("changed")));
    ASSERT_TRUE(write->remove_chunks("system"));
    ASSERT_TRUE(write->put(TextTable::kVault, "record", Bytes{}));
    auto refused = write->put(TextTable::kSettings, "boom", bytes_of("x"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "database error: refused by test");
  }
  EXPECT_EQ(dump_tables(dir.file()), before);
  EXPECT_EQ(database->identity(), 0u);
  // The write connection is usable afterwards.
  EXPECT_TRUE(put_preference(*database, "k", bytes_of("v")));
}

TEST(DatabaseTest, ReaderKeepsItsSnapshotAcrossACommit) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  for (int round = 0; round < 50; ++round) {
    const Bytes old_value = bytes_of("old" + std::to_string(round));
    const Bytes new_value = bytes_of("new" + std::to_string(round));
    ASSERT_TRUE(put_preference(*database, "k", old_value));
    // Begun before the write, while the first get comes after the commit. The old value is seen
    // only if the snapshot is fixed at begin_read, not at the first lookup.
    auto read = database->begin_read();
    ASSERT_TRUE(read);
    std::thread writer([&] { ASSERT_TRUE(put_preference(*database, "k", new_value)); });
    // Joining makes sure the new value is committed before either lookup.
    writer.join();
    EXPECT_EQ(**read->get(TextTable::kPreferences, "k"), old_value);
    EXPECT_EQ(**get_preference(*database, "k"), new_value);
  }
}

TEST(DatabaseTest, SecondWriterWaitsInsteadOfFailing) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  for (int round = 0; round < 20; ++round) {
    // Holds the write transaction through the checks below, until its commit lets the second
    // thread in.
    auto first = database->begin_write();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->put(TextTable::kSettings, "k", bytes_of("first")));
    std::atomic<bool> second_began{false};
    std::optional<Bytes> seen;
    std::thread second([&] {
      auto write = database->begin_write();
      ASSERT_TRUE(write) << write.error().message();
      second_began = true;
      seen = *write->get(TextTable::kSettings, "k");
      ASSERT_TRUE(write->put(TextTable::kSettings, "k", bytes_of("second")));
      ASSERT_TRUE(write->commit());
    });
    // Gives the second thread time to reach begin_write. A slow start cannot make the check below
    // fail, as the flag is set only after that call returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(second_began.load());
    // While the second writer waits to begin, compaction is skipped at once.
    const auto start = std::chrono::steady_clock::now();
    // The result is the number of passes made; 0 means that compaction gave way to the open write
    // without waiting for it.
    EXPECT_EQ(run_compaction(*database), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    ASSERT_TRUE(first->commit());
    second.join();
    // From the second round on, the file held "second" from the round before, so reading "first"
    // proves that the waiting writer began from the newly committed state. The join makes reading
    // this plain variable safe from a race.
    EXPECT_EQ(seen, bytes_of("first"));
  }
  auto read = database->begin_read();
  EXPECT_EQ(**read->get(TextTable::kSettings, "k"), bytes_of("second"));
}

TEST(DatabaseTest, CompactionRunsPassesWhileTheyReclaimSpace) {
  TempDir dir;
  auto database = open_or_fail(dir.file());
  ASSERT_TRUE(database);
  // The count includes the final pass that finds nothing, so a store with no free space still
  // gives 1.
  EXPECT_EQ(run_compaction(*database), 1) << "nothing to reclaim: exactly one pass";
  {
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    // 200 values of 4000 bytes add about 800,000 bytes. Once they are cleared, the file must fall
    // below 100,000, which shows that the space went back to the file system and was not merely
    // marked free.
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(write->put(TextTable::kSettings, "key" + std::to_string(i), Bytes(4000, 1)));
    }
    ASSERT_TRUE(write->commit());
  }
  ASSERT_TRUE(clear_sealed_tables(*database));
  EXPECT_EQ(run_compaction(*database), 2) << "one pass reclaims, the next finds nothing";
  EXPECT_LT(std::filesystem::file_size(dir.file()), 100'000u);
  // An open write transaction makes compaction skip; an open read does not.
  {
    auto write = database->begin_write();
    ASSERT_TRUE(write);
    EXPECT_EQ(run_compaction(*database), 0);
  }
  auto read = database->begin_read();
  ASSERT_TRUE(read);
  // The abandoned write has ended with its block, and the earlier run left nothing to reclaim, so
  // this is one pass made beside an open reader.
  EXPECT_EQ(run_compaction(*database), 1);
}

}  // namespace
}  // namespace tavrel::core
