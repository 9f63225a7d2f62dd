// A vault's life across two processes: created, locked and locked out in
// one; found locked out, with its data, in the next, and restored there.
// The store file admits one process at a time, so the driver starts both
// phases as child processes of this binary over one data directory; the
// phases skip when run on their own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "api/preferences.h"
#include "foundation/documents/received_changes.h"
#include "foundation/records/device_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_record_store.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using procedure_log::CatalogKind;
using testing::access;
using testing::access_is;
using testing::kOtherPin;
using testing::kPin;
using testing::text;
using vault::AccessStatus;

// What the first phase hands to the second, kept beside the store file.
std::filesystem::path handover_file() { return testing::data_dir() / "handover.txt"; }

std::string hex_of(ByteView bytes) { return testing::hex(bytes.data(), int(bytes.size())); }

std::string sync_identity_hex(const Session& session) {
  auto seed = get_sealed_setting(session.store, kSyncIdentitySetting);
  EXPECT_TRUE(seed && *seed);
  if (!seed || !*seed) return {};
  EXPECT_EQ((*seed)->size(), 32u);
  return hex_of(**seed);
}

// The adverse-event types: the six built-in labels, each once, stamped in
// the order they were ensured (several may share one millisecond).
void expect_default_adverse_event_types(const Session& session) {
  const auto items = testing::catalog_items(session, CatalogKind::adverseEventType);
  ASSERT_EQ(items.size(), std::size(procedure_log::kDefaultAdverseEventTypes));
  std::optional<UtcTime> previous;
  for (std::string_view label : procedure_log::kDefaultAdverseEventTypes) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item.label == label; });
    ASSERT_NE(found, items.end()) << label;
    EXPECT_FALSE(found->archived);
    if (previous) {
      EXPECT_LE(*previous, found->created_at) << label;
    }
    previous = found->created_at;
  }
}

void expect_this_device_recorded(const Session& session) {
  auto devices = list_device_records(session.devices);
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  const DeviceRecord& device = devices->front();
  EXPECT_EQ(device.id, session.device_id);
  EXPECT_EQ(device.name, "Bloc opératoire 2");
  EXPECT_EQ(device.platform, "linux");
  EXPECT_TRUE(device.key.has_value());
  EXPECT_TRUE(device.registered_at.has_value());
  // The device id is the vault record's vault id.
  auto record = vault::load_vault_record(*core_state()->database);
  ASSERT_TRUE(record && *record);
  EXPECT_EQ((*record)->vault_id, session.device_id.bytes());
}

TEST(VaultLifetimeTest, LockOutAndDataOutliveTheProcess) {
  testing::TempDir dir;
  ASSERT_EQ(testing::run_child("VaultLifetimePhase.CreateLockAndLockOut", dir.path()), 0);
  ASSERT_EQ(testing::run_child("VaultLifetimePhase.NextProcessFindsLockOutAndData", dir.path()), 0);
}

TEST(VaultLifetimePhase, CreateLockAndLockOut) {
  if (!testing::in_child()) GTEST_SKIP() << "a phase of VaultLifetimeTest";
  testing::core();
  // A marker in the unsealed preferences: the byte scan must find it, so a
  // scan that finds no key is not blind.
  ASSERT_TRUE(preferences::set_journal_columns_preference("scan-marker-4f1c"));

  auto enrollment = vault::create_vault(text(kPin));
  ASSERT_TRUE(enrollment) << testing::failure_of(enrollment);
  EXPECT_EQ(enrollment->device_secret.span().size(), 32u);
  EXPECT_NE(enrollment->device_secret, vault::DeviceSecret());
  ASSERT_EQ(enrollment->recovery_code.size(), 69u);
  EXPECT_FALSE(enrollment->replaced);
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));

  const auto session = testing::installed_session();
  ASSERT_TRUE(session);
  expect_default_adverse_event_types(*session);
  expect_this_device_recorded(*session);
  const std::string identity = sync_identity_hex(*session);
  {
    std::ofstream out(handover_file());
    out << enrollment->recovery_code << '\n'
        << hex_of(enrollment->device_secret.span()) << '\n'
        << identity << '\n';
  }

  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
  EXPECT_EQ(current_session().error(), core_error(CoreErrorCode::locked));

  const Bytes secret = testing::bytes_of(enrollment->device_secret);
  for (std::uint32_t left : {4u, 3u, 2u, 1u}) {
    auto wrong = vault::unlock(text(kOtherPin), Bytes(secret));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().code, CoreErrorCode::wrongPin);
    EXPECT_EQ(wrong.error().attempts_left, left);
  }
  auto fifth = vault::unlock(text(kOtherPin), Bytes(secret));
  ASSERT_FALSE(fifth);
  EXPECT_EQ(fifth.error().code, CoreErrorCode::lockedOut);
  EXPECT_EQ(fifth.error().retry_after_secs, 30u);
  auto right = vault::unlock(text(kPin), Bytes(secret));
  ASSERT_FALSE(right);
  EXPECT_EQ(right.error().code, CoreErrorCode::lockedOut);
  const auto state = access();
  ASSERT_TRUE(state && state->lockout_seconds);
  EXPECT_EQ(state->status, AccessStatus::locked);
  EXPECT_LE(*state->lockout_seconds, 30u);

  // Neither the master key nor the device secret is anywhere in the file or
  // its write-ahead log; the unsealed marker is.
  auto master_key = vault::decode_recovery_code(enrollment->recovery_code);
  ASSERT_TRUE(master_key);
  const auto wal = std::filesystem::path(testing::database_file().string() + "-wal");
  ASSERT_TRUE(std::filesystem::exists(wal));
  for (const auto& file : {testing::database_file(), wal}) {
    EXPECT_FALSE(testing::file_contains(file, master_key->span())) << file;
    EXPECT_FALSE(testing::file_contains(file, enrollment->device_secret.span())) << file;
  }
  EXPECT_TRUE(testing::file_contains(testing::database_file(), text_bytes("scan-marker-4f1c")) ||
              testing::file_contains(wal, text_bytes("scan-marker-4f1c")));
}

TEST(VaultLifetimePhase, NextProcessFindsLockOutAndData) {
  if (!testing::in_child()) GTEST_SKIP() << "a phase of VaultLifetimeTest";
  std::string code;
  std::string secret_hex;
  std::string identity;
  {
    std::ifstream in(handover_file());
    std::getline(in, code);
    std::getline(in, secret_hex);
    std::getline(in, identity);
  }
  ASSERT_EQ(code.size(), 69u);
  Bytes old_secret;
  for (std::size_t i = 0; i + 1 < secret_hex.size(); i += 2) {
    old_secret.push_back(
        static_cast<std::uint8_t>(std::stoi(secret_hex.substr(i, 2), nullptr, 16)));
  }
  ASSERT_EQ(old_secret.size(), 32u);
  testing::core();

  // The lock-out is still running, for the PIN and for a biometric key.
  const auto state = access();
  ASSERT_TRUE(state && state->lockout_seconds);
  EXPECT_EQ(state->status, AccessStatus::locked);
  EXPECT_GT(*state->lockout_seconds, 0u);
  EXPECT_LE(*state->lockout_seconds, 30u);
  EXPECT_EQ(vault::unlock(text(kPin), Bytes(old_secret)).error().code, CoreErrorCode::lockedOut);
  EXPECT_EQ(vault::unlock_with_biometrics(Bytes(32, 7)).error().code, CoreErrorCode::lockedOut);

  // The recovery code is the way out: same vault, same data, new secret.
  auto restored = vault::restore_vault(text(code), text(kOtherPin), false);
  ASSERT_TRUE(restored) << testing::failure_of(restored);
  EXPECT_FALSE(restored->replaced);
  EXPECT_EQ(restored->recovery_code, code);
  const auto session = testing::installed_session();
  ASSERT_TRUE(session);
  expect_default_adverse_event_types(*session);
  expect_this_device_recorded(*session);
  EXPECT_EQ(sync_identity_hex(*session), identity);

  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
  auto with_old_secret = vault::unlock(text(kOtherPin), Bytes(old_secret));
  ASSERT_FALSE(with_old_secret);
  EXPECT_EQ(with_old_secret.error().attempts_left, 4u);
  EXPECT_TRUE(vault::unlock(text(kOtherPin), testing::bytes_of(restored->device_secret)));
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));
}

}  // namespace
}  // namespace tavrel::core
