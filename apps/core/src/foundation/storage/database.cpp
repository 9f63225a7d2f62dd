#include "foundation/storage/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace tavrel::core {
namespace detail {
namespace {

// How long a connection retries when another connection of the file (an
// outside tool, a WAL recovery) holds a lock for a moment. Writers of this
// process never rely on it: they queue on the writer mutex.
constexpr int kBusyTimeoutMs = 5000;
// Idle read connections kept for reuse.
constexpr std::size_t kMaxIdleReaders = 8;

struct TableSql {
  const char* name;
  const char* create;
};

// Frozen: the stored format. Creation order matters only in that it is fixed.
constexpr std::array<TableSql, 5> kTables = {{
    {"vault",
     "CREATE TABLE IF NOT EXISTS vault (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) "
     "WITHOUT ROWID"},
    {"documents",
     "CREATE TABLE IF NOT EXISTS documents (name TEXT PRIMARY KEY NOT NULL, value BLOB NOT "
     "NULL) WITHOUT ROWID"},
    {"document_chunks",
     "CREATE TABLE IF NOT EXISTS document_chunks (name TEXT NOT NULL, chunk BLOB NOT NULL "
     "CHECK (length(chunk) = 8), value BLOB NOT NULL, PRIMARY KEY (name, chunk)) WITHOUT ROWID"},
    {"settings",
     "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) "
     "WITHOUT ROWID"},
    {"preferences",
     "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT "
     "NULL) WITHOUT ROWID"},
}};
constexpr std::size_t kVaultIndex = 0;
constexpr std::size_t kDocumentsIndex = 1;
constexpr std::size_t kChunksIndex = 2;
constexpr std::size_t kSettingsIndex = 3;
constexpr std::size_t kPreferencesIndex = 4;

// The text tables' SQL, by TextTable value. Keys are the first column.
struct TextTableSql {
  std::size_t index;
  const char* get;
  const char* entries;
  const char* put;
  const char* remove;
};

constexpr std::array<TextTableSql, 4> kTextTables = {{
    {kVaultIndex, "SELECT value FROM vault WHERE key = ?1",
     "SELECT key, value FROM vault ORDER BY key",
     "INSERT OR REPLACE INTO vault (key, value) VALUES (?1, ?2)",
     "DELETE FROM vault WHERE key = ?1"},
    {kDocumentsIndex, "SELECT value FROM documents WHERE name = ?1",
     "SELECT name, value FROM documents ORDER BY name",
     "INSERT OR REPLACE INTO documents (name, value) VALUES (?1, ?2)",
     "DELETE FROM documents WHERE name = ?1"},
    {kSettingsIndex, "SELECT value FROM settings WHERE key = ?1",
     "SELECT key, value FROM settings ORDER BY key",
     "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)",
     "DELETE FROM settings WHERE key = ?1"},
    {kPreferencesIndex, "SELECT value FROM preferences WHERE key = ?1",
     "SELECT key, value FROM preferences ORDER BY key",
     "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)",
     "DELETE FROM preferences WHERE key = ?1"},
}};

constexpr const char* kChunksOfName =
    "SELECT chunk, value FROM document_chunks WHERE name = ?1 ORDER BY chunk";
constexpr const char* kChunkOfName =
    "SELECT value FROM document_chunks WHERE name = ?1 AND chunk = ?2";
// Two seeks on the key rather than a count, which would read every chunk's
// row (pages of large values) on each append.
constexpr const char* kChunkRange =
    "SELECT (SELECT chunk FROM document_chunks WHERE name = ?1 ORDER BY chunk LIMIT 1), "
    "(SELECT chunk FROM document_chunks WHERE name = ?1 ORDER BY chunk DESC LIMIT 1)";
constexpr const char* kAllChunks =
    "SELECT name, chunk, value FROM document_chunks ORDER BY name, chunk";
constexpr const char* kPutChunk =
    "INSERT OR REPLACE INTO document_chunks (name, chunk, value) VALUES (?1, ?2, ?3)";
constexpr const char* kRemoveChunks = "DELETE FROM document_chunks WHERE name = ?1";
constexpr const char* kRemoveChunksThrough =
    "DELETE FROM document_chunks WHERE name = ?1 AND chunk <= ?2";

const TextTableSql& text_table_sql(TextTable table) {
  return kTextTables[static_cast<std::size_t>(table)];
}

// Chunk numbers are stored big-endian so that bytewise key order is the
// numbers' unsigned order.
std::array<std::uint8_t, 8> chunk_key(std::uint64_t chunk) {
  std::array<std::uint8_t, 8> key{};
  for (int i = 7; i >= 0; --i) {
    key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(chunk);
    chunk >>= 8;
  }
  return key;
}

std::uint64_t chunk_number(const void* data, int size) {
  std::uint64_t chunk = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (int i = 0; i < size && i < 8; ++i) chunk = chunk << 8 | bytes[i];
  return chunk;
}

Bytes column_bytes(sqlite3_stmt* statement, int column) {
  const void* data = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  // A zero-length value comes back as a null pointer: it is empty bytes.
  if (data == nullptr || size <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return Bytes(bytes, bytes + size);
}

std::string column_text(sqlite3_stmt* statement, int column) {
  const void* data = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  if (data == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string errno_text(const char* what) { return std::string(what) + std::strerror(errno); }

constexpr const char* kCannotOpenFile = "cannot open the file: ";

// The files SQLite keeps beside the database: the write-ahead log, its
// shared-memory index and the rollback journal.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Refuses a companion file of `path` that is anything but a regular file (or
// absent). SQLite would not follow a link there either, but it fails only at
// the first statement that needs the file, with a text of its own, and it
// deletes a stale log of an empty database, the link among them; checked
// here, a link planted beside the store is reported like one in its place.
Expected<void, StorageError> check_companion_files(const std::filesystem::path& path) {
  for (const char* suffix : kCompanionSuffixes) {
    const std::string companion = path.string() + suffix;
    const int fd = ::open(companion.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return make_unexpected(StorageError::database(errno_text(kCannotOpenFile)));
    }
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular) {
      errno = EINVAL;
      return make_unexpected(StorageError::database(errno_text(kCannotOpenFile)));
    }
  }
  return {};
}

// The store file of `path` in its folder's real place: the folder resolved
// through every symbolic link on its way (a home or data folder reached
// through a link is common), the file's own name kept as given, so that a
// link in the file's place is still refused rather than followed. SQLite is
// then given a path without links, which it opens although it refuses a link
// anywhere in a name.
Expected<std::filesystem::path, StorageError> real_store_path(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return make_unexpected(StorageError::database(errno_text(kCannotOpenFile)));
  std::filesystem::path resolved(real);
  std::free(real);
  return resolved / path.filename();
}

// How often opening the store file is tried when it disappears or appears
// between the attempt to open it and the one to create it.
constexpr int kOpenAttempts = 3;

// Opens the store file for its lock, creating it when absent, never through
// a symbolic link in its place; `created` tells whether this call made it.
// A negative descriptor with errno set on failure.
int open_store_file(const std::filesystem::path& path, bool& created) {
  created = false;
  int fd = -1;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    // EEXIST: made by another opening meanwhile, or a link (which the next
    // attempt refuses).
    if (errno != EEXIST) return fd;
  }
  return fd;
}

}  // namespace

// One SQLite connection with its cache of prepared statements. Used by one
// thread at a time.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  }

  static Expected<std::unique_ptr<Connection>, StorageError> open(
      const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                            SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOFOLLOW,
                        nullptr);
    if (rc != SQLITE_OK) {
      std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      return make_unexpected(StorageError::database(std::move(text)));
    }
    auto connection = std::make_unique<Connection>(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    TAVREL_TRY(connection->execute("PRAGMA journal_mode = WAL"));
    return connection;
  }

  sqlite3* db() const { return db_; }

  StorageError error() const { return StorageError::database(sqlite3_errmsg(db_)); }

  // Runs `sql` (which may return rows, ignored) to the end.
  Expected<void, StorageError> execute(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      return make_unexpected(error());
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return make_unexpected(error());
    return {};
  }

  // A cached statement, reset and with its bindings cleared.
  Expected<sqlite3_stmt*, StorageError> statement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      return make_unexpected(error());
    }
    statements_.emplace(sql, statement);
    return statement;
  }

 private:
  sqlite3* db_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Resets a cached statement when the use ends, so that it holds no read
// lock and no bound data afterwards.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  bool bind_text(int index, std::string_view text) {
    return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
  }
  bool bind_bytes(int index, ByteView bytes) {
    // A null data pointer would bind NULL; an empty value is an empty BLOB.
    if (bytes.empty()) return sqlite3_bind_zeroblob(statement_, index, 0) == SQLITE_OK;
    return sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
  }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

struct DatabaseShared {
  std::filesystem::path path;
  int lock_fd = -1;
  // Held shared only while a transaction is begun, exclusively by compaction.
  std::shared_mutex begin_lock;
  // Serialises write transactions on `writer`.
  std::mutex writer_mutex;
  std::unique_ptr<Connection> writer;
  std::mutex pool_mutex;
  std::vector<std::unique_ptr<Connection>> idle_readers;
  std::atomic<std::uint64_t> identity{0};

  ~DatabaseShared() {
    idle_readers.clear();
    writer.reset();
    // The advisory lock goes last, once every connection is closed.
    if (lock_fd >= 0) close(lock_fd);
  }

  void return_reader(std::unique_ptr<Connection> connection) {
    std::lock_guard<std::mutex> guard(pool_mutex);
    if (idle_readers.size() < kMaxIdleReaders) idle_readers.push_back(std::move(connection));
  }
};

}  // namespace detail

using detail::Connection;
using detail::StatementUse;

// ---- TransactionReads

Expected<std::optional<Bytes>, StorageError> TransactionReads::get(TextTable table,
                                                                   std::string_view key) {
  auto statement = connection_->statement(detail::text_table_sql(table).get);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, key)) return make_unexpected(connection_->error());
  const int rc = sqlite3_step(use.get());
  if (rc == SQLITE_DONE) return std::optional<Bytes>();
  if (rc != SQLITE_ROW) return make_unexpected(connection_->error());
  return std::optional<Bytes>(detail::column_bytes(use.get(), 0));
}

Expected<std::vector<TextEntry>, StorageError> TransactionReads::entries(TextTable table) {
  auto statement = connection_->statement(detail::text_table_sql(table).entries);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  std::vector<TextEntry> out;
  int rc;
  while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
    out.push_back({detail::column_text(use.get(), 0), detail::column_bytes(use.get(), 1)});
  }
  if (rc != SQLITE_DONE) return make_unexpected(connection_->error());
  return out;
}

Expected<std::vector<ChunkEntry>, StorageError> TransactionReads::chunks(std::string_view name) {
  auto statement = connection_->statement(detail::kChunksOfName);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, name)) return make_unexpected(connection_->error());
  std::vector<ChunkEntry> out;
  int rc;
  while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
    out.push_back({std::string(name),
                   detail::chunk_number(sqlite3_column_blob(use.get(), 0),
                                        sqlite3_column_bytes(use.get(), 0)),
                   detail::column_bytes(use.get(), 1)});
  }
  if (rc != SQLITE_DONE) return make_unexpected(connection_->error());
  return out;
}

Expected<std::optional<Bytes>, StorageError> TransactionReads::chunk(std::string_view name,
                                                                     std::uint64_t chunk) {
  auto statement = connection_->statement(detail::kChunkOfName);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  const auto key = detail::chunk_key(chunk);
  if (!use.bind_text(1, name) || !use.bind_bytes(2, key)) {
    return make_unexpected(connection_->error());
  }
  const int rc = sqlite3_step(use.get());
  if (rc == SQLITE_DONE) return std::optional<Bytes>();
  if (rc != SQLITE_ROW) return make_unexpected(connection_->error());
  return std::optional<Bytes>(detail::column_bytes(use.get(), 0));
}

Expected<std::vector<ChunkEntry>, StorageError> TransactionReads::all_chunks() {
  auto statement = connection_->statement(detail::kAllChunks);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  std::vector<ChunkEntry> out;
  int rc;
  while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
    out.push_back({detail::column_text(use.get(), 0),
                   detail::chunk_number(sqlite3_column_blob(use.get(), 1),
                                        sqlite3_column_bytes(use.get(), 1)),
                   detail::column_bytes(use.get(), 2)});
  }
  if (rc != SQLITE_DONE) return make_unexpected(connection_->error());
  return out;
}

Expected<std::pair<std::uint64_t, std::optional<std::uint64_t>>, StorageError>
TransactionReads::chunk_range(std::string_view name) {
  auto statement = connection_->statement(detail::kChunkRange);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, name)) return make_unexpected(connection_->error());
  if (sqlite3_step(use.get()) != SQLITE_ROW) return make_unexpected(connection_->error());
  // BLOBs order bytewise, which is the unsigned order of the big-endian
  // chunk numbers.
  if (sqlite3_column_type(use.get(), 1) != SQLITE_BLOB) {
    return std::pair<std::uint64_t, std::optional<std::uint64_t>>(0, std::nullopt);
  }
  const std::uint64_t lowest =
      detail::chunk_number(sqlite3_column_blob(use.get(), 0), sqlite3_column_bytes(use.get(), 0));
  const std::uint64_t highest =
      detail::chunk_number(sqlite3_column_blob(use.get(), 1), sqlite3_column_bytes(use.get(), 1));
  // Chunks are appended at the next number and removed from the lowest
  // up, so the numbers follow one another and their span is their count;
  // a file with gaps is only counted high. Saturates on the span of all
  // 2^64 numbers.
  const std::uint64_t span = highest - lowest;
  const std::uint64_t count = span == std::numeric_limits<std::uint64_t>::max() ? span : span + 1;
  return std::pair<std::uint64_t, std::optional<std::uint64_t>>(count, highest);
}

// ---- ReadTransaction

ReadTransaction::ReadTransaction(std::shared_ptr<detail::DatabaseShared> shared,
                                 std::unique_ptr<Connection> connection)
    : shared_(std::move(shared)), owned_(std::move(connection)) {
  connection_ = owned_.get();
}

ReadTransaction::ReadTransaction(ReadTransaction&& other) noexcept
    : shared_(std::move(other.shared_)), owned_(std::move(other.owned_)) {
  connection_ = owned_.get();
  other.connection_ = nullptr;
}

ReadTransaction::~ReadTransaction() {
  if (!owned_) return;
  // Ending a read-only transaction cannot lose anything; a failure here only
  // means there was no transaction left to end.
  (void)owned_->execute("ROLLBACK");
  shared_->return_reader(std::move(owned_));
}

// ---- WriteTransaction

WriteTransaction::WriteTransaction(std::shared_ptr<detail::DatabaseShared> shared,
                                   std::unique_lock<std::mutex> writer)
    : shared_(std::move(shared)), writer_(std::move(writer)), open_(true) {
  connection_ = shared_->writer.get();
}

WriteTransaction::WriteTransaction(WriteTransaction&& other) noexcept
    : shared_(std::move(other.shared_)), writer_(std::move(other.writer_)), open_(other.open_) {
  connection_ = other.connection_;
  other.connection_ = nullptr;
  other.open_ = false;
}

WriteTransaction::~WriteTransaction() {
  if (open_) (void)connection_->execute("ROLLBACK");
}

Expected<void, StorageError> WriteTransaction::put(TextTable table, std::string_view key,
                                                   ByteView value) {
  auto statement = connection_->statement(detail::text_table_sql(table).put);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, key) || !use.bind_bytes(2, value)) {
    return make_unexpected(connection_->error());
  }
  if (sqlite3_step(use.get()) != SQLITE_DONE) return make_unexpected(connection_->error());
  return {};
}

Expected<void, StorageError> WriteTransaction::remove(TextTable table, std::string_view key) {
  auto statement = connection_->statement(detail::text_table_sql(table).remove);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, key)) return make_unexpected(connection_->error());
  if (sqlite3_step(use.get()) != SQLITE_DONE) return make_unexpected(connection_->error());
  return {};
}

Expected<void, StorageError> WriteTransaction::put_chunk(std::string_view name, std::uint64_t chunk,
                                                         ByteView value) {
  auto statement = connection_->statement(detail::kPutChunk);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  const auto key = detail::chunk_key(chunk);
  if (!use.bind_text(1, name) || !use.bind_bytes(2, key) || !use.bind_bytes(3, value)) {
    return make_unexpected(connection_->error());
  }
  if (sqlite3_step(use.get()) != SQLITE_DONE) return make_unexpected(connection_->error());
  return {};
}

Expected<void, StorageError> WriteTransaction::remove_chunks(std::string_view name) {
  auto statement = connection_->statement(detail::kRemoveChunks);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  if (!use.bind_text(1, name)) return make_unexpected(connection_->error());
  if (sqlite3_step(use.get()) != SQLITE_DONE) return make_unexpected(connection_->error());
  return {};
}

Expected<void, StorageError> WriteTransaction::remove_chunks_through(std::string_view name,
                                                                     std::uint64_t last) {
  auto statement = connection_->statement(detail::kRemoveChunksThrough);
  if (!statement) return make_unexpected(statement.error());
  StatementUse use(*statement);
  const auto key = detail::chunk_key(last);
  if (!use.bind_text(1, name) || !use.bind_bytes(2, key)) {
    return make_unexpected(connection_->error());
  }
  if (sqlite3_step(use.get()) != SQLITE_DONE) return make_unexpected(connection_->error());
  return {};
}

namespace {

// Opens the write connection of a locked store file and creates any of the
// tables that is missing, in one write transaction.
Expected<void, StorageError> open_tables(detail::DatabaseShared& shared) {
  // Checked under the lock: no other opening of this store can be making
  // its companion files meanwhile.
  TAVREL_TRY(detail::check_companion_files(shared.path));
  auto writer = Connection::open(shared.path);
  if (!writer) return make_unexpected(writer.error());
  shared.writer = std::move(*writer);
  Connection& connection = *shared.writer;
  TAVREL_TRY(connection.execute("BEGIN IMMEDIATE"));
  for (const auto& table : detail::kTables) {
    auto created = connection.execute(table.create);
    if (!created) {
      (void)connection.execute("ROLLBACK");
      return make_unexpected(created.error());
    }
  }
  auto committed = connection.execute("COMMIT");
  if (!committed) {
    (void)connection.execute("ROLLBACK");
    return make_unexpected(committed.error());
  }
  return {};
}

// Removes the store file an opening made before it failed, so that a refused
// opening leaves no empty store behind; only while the name still stands for
// the file this opening holds locked.
void discard_new_store_file(detail::DatabaseShared& shared) {
  shared.writer.reset();
  struct stat held {};
  struct stat named {};
  if (::fstat(shared.lock_fd, &held) != 0 || ::lstat(shared.path.c_str(), &named) != 0) return;
  if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
    (void)::unlink(shared.path.c_str());
  }
}

Expected<void, StorageError> recreate_table(Connection& connection, std::size_t index) {
  const std::string drop = std::string("DROP TABLE IF EXISTS ") + detail::kTables[index].name;
  TAVREL_TRY(connection.execute(drop.c_str()));
  return connection.execute(detail::kTables[index].create);
}

}  // namespace

Expected<void, StorageError> WriteTransaction::recreate(TextTable table) {
  return recreate_table(*connection_, detail::text_table_sql(table).index);
}

Expected<void, StorageError> WriteTransaction::recreate_chunks() {
  return recreate_table(*connection_, detail::kChunksIndex);
}

void WriteTransaction::advance_identity() {
  shared_->identity.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t WriteTransaction::identity() const {
  return shared_->identity.load(std::memory_order_acquire);
}

Expected<void, StorageError> WriteTransaction::commit() {
  if (!open_) return make_unexpected(StorageError::database("no transaction is open"));
  auto committed = connection_->execute("COMMIT");
  if (!committed) {
    // A failed COMMIT may leave the transaction open; end it so the file
    // keeps its earlier state.
    if (!sqlite3_get_autocommit(connection_->db())) (void)connection_->execute("ROLLBACK");
  }
  open_ = false;
  writer_.unlock();
  return committed;
}

// ---- Database

Database::Database(std::shared_ptr<detail::DatabaseShared> shared) : shared_(std::move(shared)) {}

Database::~Database() = default;

Expected<std::shared_ptr<Database>, StorageError> Database::open(
    const std::filesystem::path& path) {
  auto real_path = detail::real_store_path(path);
  if (!real_path) return make_unexpected(real_path.error());
  auto shared = std::make_shared<detail::DatabaseShared>();
  shared->path = std::move(*real_path);
  // The advisory lock refuses a second opening, by this process or another;
  // SQLite alone would let both write. A symbolic link in the file's place is
  // refused rather than followed, so the store is never created or written
  // somewhere else.
  bool created = false;
  shared->lock_fd = detail::open_store_file(shared->path, created);
  if (shared->lock_fd < 0) {
    return make_unexpected(StorageError::database(detail::errno_text(detail::kCannotOpenFile)));
  }
  // A file made here but locked by another opening meanwhile is that
  // opening's: it is left alone.
  if (flock(shared->lock_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return make_unexpected(StorageError::database("the database file is already open"));
    }
    return make_unexpected(StorageError::database(detail::errno_text("cannot lock the file: ")));
  }
  auto opened = open_tables(*shared);
  if (!opened) {
    if (created) discard_new_store_file(*shared);
    return make_unexpected(opened.error());
  }
  return std::shared_ptr<Database>(new Database(std::move(shared)));
}

Expected<ReadTransaction, StorageError> Database::begin_read() {
  std::shared_lock<std::shared_mutex> beginning(shared_->begin_lock);
  std::unique_ptr<Connection> connection;
  {
    std::lock_guard<std::mutex> guard(shared_->pool_mutex);
    if (!shared_->idle_readers.empty()) {
      connection = std::move(shared_->idle_readers.back());
      shared_->idle_readers.pop_back();
    }
  }
  if (!connection) {
    auto opened = Connection::open(shared_->path);
    if (!opened) return make_unexpected(opened.error());
    connection = std::move(*opened);
  }
  TAVREL_TRY(connection->execute("BEGIN"));
  // SQLite takes a WAL snapshot at the first read, not at BEGIN: read once
  // now so the transaction sees the state committed when it began.
  auto pinned = connection->execute("SELECT 1 FROM sqlite_schema LIMIT 1");
  if (!pinned) {
    (void)connection->execute("ROLLBACK");
    return make_unexpected(pinned.error());
  }
  return ReadTransaction(shared_, std::move(connection));
}

Expected<WriteTransaction, StorageError> Database::begin_write() {
  std::shared_lock<std::shared_mutex> beginning(shared_->begin_lock);
  // Waiting here for the running writer keeps `beginning` held, so a
  // compaction attempted meanwhile is skipped.
  std::unique_lock<std::mutex> writer(shared_->writer_mutex);
  TAVREL_TRY(shared_->writer->execute("BEGIN IMMEDIATE"));
  return WriteTransaction(shared_, std::move(writer));
}

std::uint64_t Database::identity() const {
  return shared_->identity.load(std::memory_order_acquire);
}

const std::filesystem::path& Database::path() const { return shared_->path; }

// ---- Free operations

Expected<std::shared_ptr<Database>, StorageError> open_database(const std::filesystem::path& path) {
  return Database::open(path);
}

Expected<ReadTransaction, StorageError> begin_read(Database& database) {
  return database.begin_read();
}

Expected<WriteTransaction, StorageError> begin_write(Database& database) {
  return database.begin_write();
}

namespace {

Expected<std::optional<Bytes>, StorageError> get_entry(Database& database, TextTable table,
                                                       std::string_view key) {
  auto transaction = database.begin_read();
  if (!transaction) return make_unexpected(transaction.error());
  return transaction->get(table, key);
}

Expected<void, StorageError> put_entry(Database& database, TextTable table, std::string_view key,
                                       ByteView value) {
  auto transaction = database.begin_write();
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->put(table, key, value));
  return transaction->commit();
}

}  // namespace

Expected<std::optional<Bytes>, StorageError> get_preference(Database& database,
                                                            std::string_view key) {
  return get_entry(database, TextTable::kPreferences, key);
}

Expected<void, StorageError> put_preference(Database& database, std::string_view key,
                                            ByteView value) {
  return put_entry(database, TextTable::kPreferences, key, value);
}

Expected<std::optional<Bytes>, StorageError> get_vault_entry(Database& database,
                                                             std::string_view key) {
  return get_entry(database, TextTable::kVault, key);
}

Expected<void, StorageError> put_vault_entry(Database& database, std::string_view key,
                                             ByteView value) {
  return put_entry(database, TextTable::kVault, key, value);
}

Expected<void, StorageError> clear_sealed_tables(Database& database) {
  auto transaction = database.begin_write();
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->recreate(TextTable::kDocuments));
  TAVREL_TRY(transaction->recreate_chunks());
  TAVREL_TRY(transaction->recreate(TextTable::kSettings));
  // Advanced before the commit: should the commit fail, every sealed store
  // made earlier is still refused further writes.
  transaction->advance_identity();
  return transaction->commit();
}

Expected<void, StorageError> clear_all_but_preferences(Database& database) {
  TAVREL_TRY(clear_sealed_tables(database));
  auto transaction = database.begin_write();
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->recreate(TextTable::kVault));
  return transaction->commit();
}

Expected<void, StorageError> wipe_database(Database& database) {
  auto transaction = database.begin_write();
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->recreate(TextTable::kVault));
  TAVREL_TRY(transaction->recreate(TextTable::kDocuments));
  TAVREL_TRY(transaction->recreate_chunks());
  TAVREL_TRY(transaction->recreate(TextTable::kSettings));
  TAVREL_TRY(transaction->recreate(TextTable::kPreferences));
  transaction->advance_identity();
  return transaction->commit();
}

namespace {

// One compaction pass: rebuilds the file when it has free pages. Gives
// whether the file got smaller, or a failure.
Expected<bool, StorageError> compaction_pass(Connection& connection) {
  const auto count = [&connection](const char* sql) -> Expected<std::int64_t, StorageError> {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.db(), sql, -1, &statement, nullptr) != SQLITE_OK) {
      return make_unexpected(connection.error());
    }
    const int rc = sqlite3_step(statement);
    const std::int64_t value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return make_unexpected(connection.error());
    return value;
  };
  auto free_pages = count("PRAGMA freelist_count");
  if (!free_pages) return make_unexpected(free_pages.error());
  if (*free_pages == 0) return false;
  auto before = count("PRAGMA page_count");
  if (!before) return make_unexpected(before.error());
  TAVREL_TRY(connection.execute("VACUUM"));
  // Move the rebuilt pages into the file and truncate the log; busy readers
  // only make this partial.
  (void)connection.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  auto after = count("PRAGMA page_count");
  if (!after) return make_unexpected(after.error());
  return *after < *before;
}

}  // namespace

int run_compaction(Database& database) {
  detail::DatabaseShared& shared = *database.shared_;
  std::unique_lock<std::shared_mutex> exclusive(shared.begin_lock, std::try_to_lock);
  if (!exclusive.owns_lock()) return 0;
  // A write transaction that is open (already begun) makes the store refuse
  // to compact; that failure is dropped like any other.
  std::unique_lock<std::mutex> writer(shared.writer_mutex, std::try_to_lock);
  if (!writer.owns_lock()) return 0;
  int passes = 0;
  while (true) {
    ++passes;
    auto reclaimed = compaction_pass(*shared.writer);
    if (!reclaimed || !*reclaimed) break;
  }
  return passes;
}

void compact_database(Database& database) { (void)run_compaction(database); }

}  // namespace tavrel::core
