// The store file: one SQLite database in WAL mode holding the core's five
// tables. Every table is WITHOUT ROWID with keys compared bytewise:
//
//   vault            (key TEXT, value BLOB)          unsealed vault record
//   documents        (name TEXT, value BLOB)         sealed document saves
//   document_chunks  (name TEXT, chunk BLOB, value)  sealed incremental saves;
//                    `chunk` is the unsigned 64-bit chunk number as 8
//                    big-endian bytes, so keys sort by name, then number
//   settings         (key TEXT, value BLOB)          sealed settings
//   preferences      (key TEXT, value BLOB)          unsealed device preferences
//
// Table names, column layout and the chunk-number encoding are frozen: they
// are the stored format. Reads run on pooled read connections; writes run on
// one write connection, one transaction at a time (BEGIN IMMEDIATE under an
// in-process mutex). An advisory lock on the file refuses a second opening,
// by this process or another.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/storage_error.h"

struct sqlite3;

namespace tavrel::core {

// The tables whose key is one text.
enum class TextTable : std::uint8_t { kVault, kDocuments, kSettings, kPreferences };

// One entry of a text-keyed table.
struct TextEntry {
  std::string key;
  Bytes value;
};

// One entry of `document_chunks`.
struct ChunkEntry {
  std::string name;
  std::uint64_t chunk = 0;
  Bytes value;
};

class Database;

namespace detail {
class Connection;
struct DatabaseShared;
}  // namespace detail

// Reads shared by both kinds of transaction.
// Not thread-safe: one transaction is used by one thread at a time.
class TransactionReads {
 public:
  // The value under `key`, or none when absent.
  Expected<std::optional<Bytes>, StorageError> get(TextTable table, std::string_view key);
  // Every entry of `table`, in key order.
  Expected<std::vector<TextEntry>, StorageError> entries(TextTable table);
  // The chunks of document `name`, ascending by chunk number; the chunks of a
  // longer name that begins with `name` are not among them.
  Expected<std::vector<ChunkEntry>, StorageError> chunks(std::string_view name);
  // The value of chunk `chunk` of document `name`, or none when absent.
  Expected<std::optional<Bytes>, StorageError> chunk(std::string_view name, std::uint64_t chunk);
  // Every entry of `document_chunks`, in key order.
  Expected<std::vector<ChunkEntry>, StorageError> all_chunks();
  // How many chunks document `name` has, and the highest chunk number (none
  // when it has no chunks). The count is the span of its chunk numbers,
  // which is the number of chunks as long as they were written by appends
  // and removed from the lowest up (every writer here); a file with gaps
  // in the numbers is counted high, never low.
  Expected<std::pair<std::uint64_t, std::optional<std::uint64_t>>, StorageError> chunk_range(
      std::string_view name);

 protected:
  TransactionReads() = default;
  detail::Connection* connection_ = nullptr;
};

// A read transaction on a pooled connection: it sees one committed state of
// the file from its beginning to its end (its destruction).
class ReadTransaction : public TransactionReads {
 public:
  ReadTransaction(ReadTransaction&& other) noexcept;
  ReadTransaction& operator=(ReadTransaction&&) = delete;
  ~ReadTransaction();

 private:
  friend class Database;
  ReadTransaction(std::shared_ptr<detail::DatabaseShared> shared,
                  std::unique_ptr<detail::Connection> connection);

  std::shared_ptr<detail::DatabaseShared> shared_;
  std::unique_ptr<detail::Connection> owned_;
};

// The one write transaction of the file. Dropping it without commit() rolls
// it back, leaving the file exactly as it was.
class WriteTransaction : public TransactionReads {
 public:
  WriteTransaction(WriteTransaction&& other) noexcept;
  WriteTransaction& operator=(WriteTransaction&&) = delete;
  ~WriteTransaction();

  // Inserts or replaces; an empty value is stored as empty bytes.
  Expected<void, StorageError> put(TextTable table, std::string_view key, ByteView value);
  // Removes `key`; nothing happens when it is absent.
  Expected<void, StorageError> remove(TextTable table, std::string_view key);
  Expected<void, StorageError> put_chunk(std::string_view name, std::uint64_t chunk,
                                         ByteView value);
  // Deletes every chunk of document `name` (and of no other name).
  Expected<void, StorageError> remove_chunks(std::string_view name);
  // Deletes the chunks of document `name` numbered `last` or lower.
  Expected<void, StorageError> remove_chunks_through(std::string_view name, std::uint64_t last);
  // Deletes `table` and creates it again, empty.
  Expected<void, StorageError> recreate(TextTable table);
  Expected<void, StorageError> recreate_chunks();

  // Advances the database identity by one. The advance is not undone if the
  // transaction then fails: every sealed store made earlier stays refused.
  void advance_identity();
  // The database identity as this transaction sees it.
  std::uint64_t identity() const;

  // Commits. On failure the transaction is rolled back.
  Expected<void, StorageError> commit();

 private:
  friend class Database;
  WriteTransaction(std::shared_ptr<detail::DatabaseShared> shared,
                   std::unique_lock<std::mutex> writer);

  std::shared_ptr<detail::DatabaseShared> shared_;
  std::unique_lock<std::mutex> writer_;
  bool open_ = false;
};

// The core's one handle on the store file, shared through std::shared_ptr.
// Thread rules: every member may be called from any thread at once. A
// transaction keeps the file's connections alive, so it may outlive the
// Database handle.
class Database {
 public:
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens the file at `path`, or creates it empty, and creates any of the
  // five tables that is missing, in one write transaction. The folder of
  // `path` may be reached through symbolic links; a link in the place of the
  // file itself or of its -wal, -shm or -journal file is refused. Fails with
  // the database kind when the file cannot be opened or locked (it is open
  // elsewhere), is not a database, or the tables cannot be made; a file this
  // call created is removed again when it fails.
  static Expected<std::shared_ptr<Database>, StorageError> open(const std::filesystem::path& path);

  // Begins a read transaction; waits while a compaction runs.
  Expected<ReadTransaction, StorageError> begin_read();
  // Begins the write transaction; waits for a running one to end (holding
  // the lock in shared mode meanwhile) and for a running compaction.
  Expected<WriteTransaction, StorageError> begin_write();

  // The current identity: 0 when opened, advanced by clearing, wiping and
  // re-keying.
  std::uint64_t identity() const;

  // The file's path, its folder resolved through any symbolic links.
  const std::filesystem::path& path() const;

 private:
  friend int run_compaction(Database& database);
  explicit Database(std::shared_ptr<detail::DatabaseShared> shared);

  std::shared_ptr<detail::DatabaseShared> shared_;
};

// Opens or creates the store file; see Database::open.
Expected<std::shared_ptr<Database>, StorageError> open_database(const std::filesystem::path& path);

Expected<ReadTransaction, StorageError> begin_read(Database& database);
Expected<WriteTransaction, StorageError> begin_write(Database& database);

// The value of `key` in `preferences` (copied out), or none.
Expected<std::optional<Bytes>, StorageError> get_preference(Database& database,
                                                            std::string_view key);
// Inserts or replaces `key` in `preferences`, in one write transaction.
Expected<void, StorageError> put_preference(Database& database, std::string_view key,
                                            ByteView value);
// As the preference pair, on table `vault`.
Expected<std::optional<Bytes>, StorageError> get_vault_entry(Database& database,
                                                             std::string_view key);
Expected<void, StorageError> put_vault_entry(Database& database, std::string_view key,
                                             ByteView value);

// Empties `documents`, `document_chunks` and `settings` and advances the
// identity, in one write transaction; `vault` and `preferences` are kept.
Expected<void, StorageError> clear_sealed_tables(Database& database);
// clear_sealed_tables, then empties `vault` in a second write transaction.
Expected<void, StorageError> clear_all_but_preferences(Database& database);
// Empties all five tables and advances the identity, in one transaction.
Expected<void, StorageError> wipe_database(Database& database);

// Compacts the file in passes while a pass reclaims space. Skipped at once
// when any transaction is being begun or the write transaction is open;
// failures are dropped. Never fails and never waits.
void compact_database(Database& database);

// compact_database, giving the number of passes run: 0 when skipped.
int run_compaction(Database& database);

// The name of the store file inside the data directory.
inline constexpr std::string_view kDatabaseFileName = "orvane.sqlite3";

}  // namespace tavrel::core
