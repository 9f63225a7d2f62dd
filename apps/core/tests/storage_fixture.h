// Test helpers for the store file: a temporary directory removed at the end
// and a dump of all five tables read through a connection of its own.
#pragma once

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tavrel::core::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "core-storage-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::path();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file() const { return path_ / "orvane.sqlite3"; }

 private:
  std::filesystem::path path_;
};

inline std::string hex(const void* data, int size) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Every key and value of the five tables, in key order, with each value's
// storage type, read through a fresh connection. Empty on failure.
inline std::string dump_tables(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {};
  }
  std::string out;
  for (const char* sql :
       {"SELECT 'vault', key, value FROM vault ORDER BY key",
        "SELECT 'documents', name, value FROM documents ORDER BY name",
        "SELECT 'document_chunks', name || '#' || hex(chunk), value FROM document_chunks ORDER "
        "BY name, chunk",
        "SELECT 'settings', key, value FROM settings ORDER BY key",
        "SELECT 'preferences', key, value FROM preferences ORDER BY key"}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      out += "<error>";
      continue;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      out += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      out += ' ';
      out += hex(sqlite3_column_blob(statement, 1), sqlite3_column_bytes(statement, 1));
      out += '=';
      out += std::to_string(sqlite3_column_type(statement, 2)) + ':';
      out += hex(sqlite3_column_blob(statement, 2), sqlite3_column_bytes(statement, 2));
      out += '\n';
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return out;
}

// Runs one SQL text on the file through a connection of its own (to plant a
// failure the real store then reports). Gives whether it succeeded.
inline bool run_sql(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, 5000);
    ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return ok;
}

// The standard output of `command` run by the shell.
inline std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

}  // namespace tavrel::core::testing
