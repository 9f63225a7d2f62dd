/*
 * Measures a data folder by the sizes of its files and by queries on its SQLite database. The
 * checkpointed figure first folds the log into the database, then runs the plain file count, so it
 * changes the folder; the document figures come from a read-only connection.
 */
#include "long_history/storage_sizes.h"

#include <sqlite3.h>

#include <string>

namespace tavrel::core::long_history {

std::uint64_t folder_bytes(const fs::path& dir) {
  std::uint64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // SQLite's -shm file is only an index over the write-ahead log, rebuilt when needed, so its
    // bytes are not stored data.
    const bool shared_memory = name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
    if (e.is_regular_file() && !shared_memory) bytes += e.file_size();
  }
  return bytes;
}

std::uint64_t checkpointed_bytes(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sqlite3") continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    // A failed open can still leave a handle to release, so the close runs on both paths; closing
    // null does nothing.
    sqlite3_close(db);
  }
  return folder_bytes(dir);
}

StoredDocuments stored_documents(const fs::path& dir) {
  StoredDocuments stored;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".sqlite3") continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      auto number = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        // Stays -1 when the query fails, which keeps a missing table distinct from an empty one,
        // whose NULL sum coalesce turns into 0.
        std::int64_t value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
          value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return value;
      };
      stored.full_bytes = number("SELECT coalesce(sum(length(value)), 0) FROM documents");
      stored.chunks = number("SELECT count(*) FROM document_chunks");
      stored.chunk_bytes = number("SELECT coalesce(sum(length(value)), 0) FROM document_chunks");
      stored.pages = number(
          "SELECT (SELECT page_count FROM pragma_page_count) - (SELECT freelist_count FROM "
          "pragma_freelist_count)");
    }
    sqlite3_close(db);
  }
  return stored;
}

}  // namespace tavrel::core::long_history
