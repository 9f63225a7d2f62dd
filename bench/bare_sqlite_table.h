// The plain SQLite baseline that the store benchmarks compare with: one
// WITHOUT ROWID table on a file of its own, in WAL mode like the store file,
// written one insert per transaction. Set-up failures abort (a benchmark
// has no one to report to). Single-threaded use.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrel::core::bench {

class BareTable {
 public:
  // Creates the file `file` with the table `create_sql` makes, and prepares
  // `insert_sql` for insert_one.
  BareTable(const std::filesystem::path& file, const char* create_sql, const char* insert_sql) {
    const std::string name = file.string();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      std::abort();
    }
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, create_sql, nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, insert_sql, -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
  }
  ~BareTable() {
    sqlite3_finalize(begin_);
    sqlite3_finalize(insert_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
  }
  BareTable(const BareTable&) = delete;
  BareTable& operator=(const BareTable&) = delete;

  // One transaction: BEGIN IMMEDIATE, the insert with the parameters that
  // `bind(statement)` sets, COMMIT. Aborts when the insert or the commit
  // fails.
  template <class Bind>
  void insert_one(Bind bind) {
    sqlite3_step(begin_);
    sqlite3_reset(begin_);
    bind(insert_);
    if (sqlite3_step(insert_) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert_);
    if (sqlite3_step(commit_) != SQLITE_DONE) std::abort();
    sqlite3_reset(commit_);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
};

}  // namespace tavrel::core::bench
