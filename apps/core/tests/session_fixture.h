// Test helpers for sessions: a core state over a store file in a temporary
// directory, opened the way the core opens it, with a clock fixed at one
// instant so that device visits never cross a UTC day during a test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

#include "foundation/storage/storage_key.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "storage_fixture.h"

namespace tavrel::core::testing {

// 2026-12-15T10:00:00Z, always.
class FixedClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours{10};
  }
  std::chrono::year_month_day today() const override { return std::chrono::year{2026} / 12 / 15; }
};

inline vault::MasterKey master_key(std::uint8_t fill) {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(fill);
  return vault::MasterKey(bytes);
}

inline vault::VaultId vault_id(std::uint8_t fill) {
  vault::VaultId id{};
  id.fill(fill);
  return id;
}

// A core state of its own (not the process-wide one) over a fresh data
// directory.
class CoreFixture {
 public:
  CoreFixture() {
    auto opened = open_core_state({dir_.path().string(), "linux", "Bloc 3"},
                                  std::make_shared<const FixedClock>(), nullptr);
    EXPECT_TRUE(opened);
    if (opened) state_ = std::move(*opened);
  }

  CoreState& state() { return *state_; }
  // The store file of the state.
  std::filesystem::path file() const { return dir_.path() / "orvane.sqlite3"; }

  // Opens a session from master key `key_fill` and vault id `id_fill`.
  Expected<void, ServiceError> open(std::uint8_t key_fill = 0x11, std::uint8_t id_fill = 0x22) {
    return open_session(*state_, master_key(key_fill), vault_id(id_fill));
  }
  std::shared_ptr<Session> current() const { return state_->session.current(); }

  // A store over the file under the storage key of `key_fill`, seeing the
  // identity of now (so it writes until the next opening).
  SealedStore store(std::uint8_t key_fill = 0x11) const {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(key_fill);
    return SealedStore(state_->database, derive_storage_key(bytes));
  }

 private:
  TempDir dir_;
  std::unique_ptr<CoreState> state_;
};

}  // namespace tavrel::core::testing
