// Test helpers for the vault operations, which work on the process-wide
// core state: one data directory per test process (made on first use, or
// named by VAULT_TEST_DATA_DIR for a child process), a way back to "no
// vault" between cases, the child-process runner, and readers of what a
// session holds.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "api/app.h"
#include "api/vault.h"
#include "foundation/storage/database.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "storage_fixture.h"

namespace tavrel::core {

// How a CoreError shows in a failed expectation.
inline void PrintTo(const CoreError& error, std::ostream* out) {
  *out << "CoreError{code " << static_cast<int>(error.code);
  if (error.attempts_left) *out << ", attempts left " << *error.attempts_left;
  if (error.retry_after_secs) *out << ", retry after " << *error.retry_after_secs << " s";
  if (error.detail) *out << ", \"" << *error.detail << "\"";
  *out << "}";
}

}  // namespace tavrel::core

namespace tavrel::core::testing {

// A failed result's error as text, for a failure message.
template <class T>
std::string failure_of(const Expected<T, CoreError>& result) {
  if (result) return "success";
  std::ostringstream out;
  PrintTo(result.error(), &out);
  return out.str();
}

inline constexpr const char* kChildDataDirVariable = "VAULT_TEST_DATA_DIR";
inline constexpr std::string_view kPin = "204613";
inline constexpr std::string_view kOtherPin = "771902";

// The data directory of this process: the child's inherited one, or a
// temporary one removed when the process ends.
inline const std::filesystem::path& data_dir() {
  static TempDir* owned = nullptr;
  static const std::filesystem::path dir = [] {
    if (const char* inherited = std::getenv(kChildDataDirVariable)) {
      return std::filesystem::path(inherited);
    }
    owned = new TempDir();
    std::atexit([] { delete owned; });
    return owned->path();
  }();
  return dir;
}

inline std::filesystem::path database_file() { return data_dir() / kDatabaseFileName; }

// The core, initialised once per process over data_dir().
inline CoreState& core() {
  if (core_state() == nullptr) {
    EXPECT_TRUE(app::init_core({data_dir().string(), "linux", "Bloc opératoire 2"}));
  }
  return *core_state();
}

// Back to a device without vault and without session (all five tables
// emptied, the identity advanced), so that each case starts alike whether
// it runs alone or after others in one process.
inline void start_without_vault() {
  CoreState& state = core();
  state.session.remove();
  ASSERT_TRUE(wipe_database(*state.database));
}

inline std::string text(std::string_view value) { return std::string(value); }

inline Bytes bytes_of(const vault::DeviceSecret& secret) {
  return Bytes(secret.span().begin(), secret.span().end());
}
inline Bytes bytes_of(const vault::BiometricKey& key) {
  return Bytes(key.span().begin(), key.span().end());
}

// A result's value, or none on failure (the failure is reported).
template <class T>
std::optional<T> value_of(Expected<T, CoreError> result) {
  EXPECT_TRUE(result) << failure_of(result);
  if (!result) return std::nullopt;
  return std::move(*result);
}

// A vault created with kPin on a device started without vault, its session
// installed: the enrollment, or none when the creation fails (the failure is
// reported).
inline std::optional<vault::Enrollment> fresh_vault() {
  start_without_vault();
  return value_of(vault::create_vault(text(kPin)));
}

// The access state, or none when asking fails.
inline std::optional<vault::AccessState> access() {
  auto state = vault::access_state();
  EXPECT_TRUE(state) << failure_of(state);
  if (!state) return std::nullopt;
  return *state;
}
inline std::optional<vault::AccessState> access_is(vault::AccessStatus status,
                                                   std::optional<std::uint32_t> seconds = {}) {
  return vault::AccessState{status, seconds};
}

// The installed session; fails the test when there is none.
inline std::shared_ptr<Session> installed_session() {
  auto session = current_session();
  EXPECT_TRUE(session) << "no session installed";
  return session ? *session : nullptr;
}

// The items of `kind` in the session's catalog document.
inline std::vector<procedure_log::CatalogEntry> catalog_items(const Session& session,
                                                              procedure_log::CatalogKind kind) {
  std::vector<procedure_log::CatalogEntry> items;
  auto all = session.services->stores.catalogs->all();
  EXPECT_TRUE(all);
  if (!all) return items;
  for (const auto& item : **all) {
    if (item.kind == kind) items.push_back(item);
  }
  return items;
}

// The labels of the tags of the session, sorted.
inline std::vector<std::string> tag_labels(const Session& session) {
  std::vector<std::string> labels;
  for (const auto& item : catalog_items(session, procedure_log::CatalogKind::tag)) {
    labels.push_back(item.label);
  }
  std::sort(labels.begin(), labels.end());
  return labels;
}

// Writes a tag through the session's catalog step (one change of the
// catalog document); gives whether the store took it.
inline bool add_tag(const Session& session, std::string_view label) {
  return procedure_log::ensure_catalog_value(*session.services, procedure_log::CatalogKind::tag,
                                             label, std::nullopt)
      .has_value();
}

// The stored vault record; fails the test when there is none.
inline vault::VaultRecord stored_record() {
  auto record = vault::load_vault_record(*core_state()->database);
  EXPECT_TRUE(record && *record);
  return record && *record ? **record : vault::VaultRecord{};
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Whether `needle` occurs anywhere in the file at `path`.
inline bool file_contains(const std::filesystem::path& path, std::span<const std::uint8_t> needle) {
  const auto haystack = file_bytes(path);
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// Rows in each of the five tables, in the order vault, documents,
// document_chunks, settings, preferences.
inline std::vector<int> table_rows() {
  std::vector<int> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  for (const char* table : {"vault", "documents", "document_chunks", "settings", "preferences"}) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    int count = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    rows.push_back(count);
  }
  sqlite3_close(db);
  return rows;
}

// Runs this test binary again in a new process with `filter` as its test
// filter and `dir` as its data directory, and gives its exit status. `dir`
// must not be this process's own data directory: the store file admits one
// process at a time.
inline int run_child(const std::string& filter, const std::filesystem::path& dir) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter_arg = "--gtest_filter=" + filter;
  const std::string variable = std::string(kChildDataDirVariable) + "=" + dir.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(filter_arg.c_str()),
                          nullptr};
  std::vector<std::string> environment{variable};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with(std::string(kChildDataDirVariable) + "=")) continue;
    environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True in the child processes that run_child starts.
inline bool in_child() { return std::getenv(kChildDataDirVariable) != nullptr; }

}  // namespace tavrel::core::testing
