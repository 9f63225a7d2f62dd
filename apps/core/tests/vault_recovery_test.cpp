// The recovery code at work: restoring the same vault, another vault
// (refused, or replacing), a vault onto an empty device, renewing the key
// and adopting one renewed elsewhere. Each case starts on a device without
// vault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "api/preferences.h"
#include "foundation/vault/recovery_code.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using procedure_log::CatalogKind;
using testing::access;
using testing::access_is;
using testing::bytes_of;
using testing::failure_of;
using testing::kOtherPin;
using testing::kPin;
using testing::text;
using vault::AccessStatus;

std::string code_of_new_key() {
  auto key = vault::MasterKey::random();
  EXPECT_TRUE(key);
  return vault::encode_recovery_code(*key);
}

// `code` as a person might type it: lower case, groups apart, no hyphens.
std::string typed_loosely(std::string code) {
  std::replace(code.begin(), code.end(), '-', ' ');
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "  " + code + "\n";
}

std::shared_ptr<Session> created_with_tag(std::string_view tag, vault::Enrollment& out) {
  auto created = vault::create_vault(text(kPin));
  EXPECT_TRUE(created) << failure_of(created);
  if (!created) return nullptr;
  out = std::move(*created);
  auto session = testing::installed_session();
  EXPECT_TRUE(session && testing::add_tag(*session, tag));
  return session;
}

TEST(VaultRecoveryTest, RestoreTheSameVaultAnotherVaultAndReplace) {
  testing::start_without_vault();
  ASSERT_TRUE(preferences::set_theme_preference(ThemePreference::dark));
  vault::Enrollment first;
  ASSERT_TRUE(created_with_tag("Urgence", first));
  ASSERT_TRUE(vault::enable_biometric_unlock(text(kPin), bytes_of(first.device_secret)));
  const vault::VaultId vault_id = testing::stored_record().vault_id;

  // The same vault, typed loosely: same id and data, a canonical code, a new
  // device secret, and the biometric slot gone.
  auto same = vault::restore_vault(typed_loosely(first.recovery_code), text(kOtherPin), false);
  ASSERT_TRUE(same) << failure_of(same);
  EXPECT_FALSE(same->replaced);
  EXPECT_EQ(same->recovery_code, first.recovery_code);
  EXPECT_NE(same->device_secret, first.device_secret);
  const vault::VaultRecord record = testing::stored_record();
  EXPECT_EQ(record.vault_id, vault_id);
  ASSERT_EQ(record.slots.size(), 1u);
  EXPECT_EQ(record.slots[0].kind, vault::SlotKind::Pin);
  EXPECT_EQ(testing::value_of(vault::biometric_unlock_enabled()), std::optional(false));
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Urgence"});
  session.reset();

  // Another vault's code without `replace`: refused, nothing changed, but
  // the core is locked.
  const std::string other = code_of_new_key();
  const std::string before = testing::dump_tables(testing::database_file());
  auto refused = vault::restore_vault(text(other), text(kPin), false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), core_error(CoreErrorCode::recoveryCodeMismatch));
  EXPECT_EQ(testing::dump_tables(testing::database_file()), before);
  EXPECT_EQ(access(), access_is(AccessStatus::locked));

  // With `replace`: a new vault id, no data, the preferences kept.
  auto replaced = vault::restore_vault(text(other), text(kPin), true);
  ASSERT_TRUE(replaced) << failure_of(replaced);
  EXPECT_TRUE(replaced->replaced);
  EXPECT_EQ(replaced->recovery_code, other);
  EXPECT_NE(testing::stored_record().vault_id, vault_id);
  session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_TRUE(testing::tag_labels(*session).empty());
  EXPECT_TRUE(testing::catalog_items(*session, CatalogKind::adverseEventType).empty());
  EXPECT_EQ(testing::value_of(preferences::theme_preference()),
            std::optional(ThemePreference::dark));

  // And the first vault's code is now the other vault's.
  EXPECT_EQ(vault::restore_vault(text(first.recovery_code), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeMismatch));
}

TEST(VaultRecoveryTest, RestoreOntoADeviceWithoutVault) {
  testing::start_without_vault();
  const std::string code = code_of_new_key();
  auto restored = vault::restore_vault(text(code), text(kPin), false);
  ASSERT_TRUE(restored) << failure_of(restored);
  EXPECT_FALSE(restored->replaced);
  EXPECT_EQ(restored->recovery_code, code);
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  auto all = session->services->stores.catalogs->all();
  ASSERT_TRUE(all);
  EXPECT_TRUE((*all)->empty());
  auto procedures = session->services->stores.procedures->all();
  ASSERT_TRUE(procedures);
  EXPECT_TRUE((*procedures)->empty());
}

TEST(VaultRecoveryTest, RenewalLocksAndTheSamePinOpensTheSameData) {
  testing::start_without_vault();
  vault::Enrollment enrollment;
  ASSERT_TRUE(created_with_tag("Ambulatoire", enrollment));
  const Bytes secret = bytes_of(enrollment.device_secret);
  ASSERT_TRUE(vault::enable_biometric_unlock(text(kPin), Bytes(secret)));
  const vault::VaultId vault_id = testing::stored_record().vault_id;

  auto renewed = vault::renew_recovery_key(text(kPin), Bytes(secret));
  ASSERT_TRUE(renewed) << failure_of(renewed);
  EXPECT_EQ(renewed->size(), 69u);
  EXPECT_NE(*renewed, enrollment.recovery_code);
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
  EXPECT_EQ(current_session().error(), core_error(CoreErrorCode::locked));
  EXPECT_EQ(testing::value_of(vault::biometric_unlock_enabled()), std::optional(false));

  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Ambulatoire"});
  EXPECT_EQ(testing::stored_record().vault_id, vault_id);
  EXPECT_EQ(testing::value_of(vault::reveal_recovery_code(text(kPin), Bytes(secret))),
            std::optional<std::string>(*renewed));
  session.reset();

  // The old code is this vault's retired key: refused, and the core is
  // locked.
  EXPECT_EQ(vault::restore_vault(text(enrollment.recovery_code), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeRetired));
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
}

// The key "Code PIN oublié ?" is given after two renewals: either old key is
// refused as replaced, with or without `replace`, and nothing is erased or
// changed; another vault's key still asks to replace; the latest key
// restores the same data and keeps the old keys known. The record keeps
// fingerprints of the old keys, never the keys.
TEST(VaultRecoveryTest, AnOldKeyAfterRenewalsIsRefusedAndErasesNothing) {
  testing::start_without_vault();
  vault::Enrollment enrollment;
  ASSERT_TRUE(created_with_tag("Ambulatoire", enrollment));
  const Bytes secret = bytes_of(enrollment.device_secret);
  const std::string first = enrollment.recovery_code;
  auto second = vault::renew_recovery_key(text(kPin), Bytes(secret));
  ASSERT_TRUE(second) << failure_of(second);
  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  auto latest = vault::renew_recovery_key(text(kPin), Bytes(secret));
  ASSERT_TRUE(latest) << failure_of(latest);
  EXPECT_EQ(access(), access_is(AccessStatus::locked));

  const vault::VaultRecord record = testing::stored_record();
  ASSERT_EQ(record.retired_keys.size(), 2u);
  for (const std::string& code : {first, *second, *latest}) {
    auto key = vault::decode_recovery_code(code);
    ASSERT_TRUE(key);
    const std::vector<std::uint8_t> raw(key->span().begin(), key->span().end());
    EXPECT_FALSE(testing::file_contains(testing::database_file(), raw)) << "a master key stored";
    EXPECT_FALSE(testing::file_contains(testing::database_file().string() + "-wal", raw))
        << "a master key in the log";
  }
  for (const auto& fingerprint : record.retired_keys) EXPECT_NE(fingerprint, record.key_check);

  const std::string before = testing::dump_tables(testing::database_file());
  const struct {
    const char* name;
    std::string code;
    bool replace;
  } old_keys[] = {
      {"the first key", first, false},
      {"the first key, replacing", first, true},
      {"the second key typed loosely", typed_loosely(*second), false},
      {"the second key, replacing", *second, true},
  };
  for (const auto& c : old_keys) {
    auto refused = vault::restore_vault(text(c.code), text(kOtherPin), c.replace);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error(), core_error(CoreErrorCode::recoveryCodeRetired)) << c.name;
    EXPECT_EQ(testing::dump_tables(testing::database_file()), before) << c.name;
    EXPECT_EQ(access(), access_is(AccessStatus::locked)) << c.name;
  }
  EXPECT_EQ(vault::restore_vault(text(code_of_new_key()), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeMismatch))
      << "another vault's key";
  EXPECT_EQ(testing::dump_tables(testing::database_file()), before);

  auto restored = vault::restore_vault(text(*latest), text(kOtherPin), false);
  ASSERT_TRUE(restored) << failure_of(restored);
  EXPECT_FALSE(restored->replaced);
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Ambulatoire"});
  session.reset();
  EXPECT_EQ(testing::stored_record().retired_keys, record.retired_keys);
  EXPECT_EQ(vault::restore_vault(text(first), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeRetired))
      << "still known after a restore of the latest key";
}

// Adopting a key renewed on another device retires this device's key the
// same way; adopting an old key back makes it current again and retires the
// one it replaced. A replacing restore starts a vault without retired keys.
TEST(VaultRecoveryTest, AdoptionRetiresTheKeyItReplaces) {
  testing::start_without_vault();
  vault::Enrollment enrollment;
  ASSERT_TRUE(created_with_tag("Pédiatrie", enrollment));
  const Bytes secret = bytes_of(enrollment.device_secret);
  const std::string own = enrollment.recovery_code;
  const std::string elsewhere = code_of_new_key();

  ASSERT_TRUE(vault::adopt_recovery_key(text(kPin), Bytes(secret), text(elsewhere)));
  EXPECT_EQ(vault::restore_vault(text(own), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeRetired));
  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  // Adopting the current key retires nothing.
  ASSERT_TRUE(vault::adopt_recovery_key(text(kPin), Bytes(secret), text(elsewhere)));
  EXPECT_EQ(testing::stored_record().retired_keys.size(), 1u);

  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  ASSERT_TRUE(vault::adopt_recovery_key(text(kPin), Bytes(secret), text(own)));
  EXPECT_EQ(testing::stored_record().retired_keys.size(), 1u) << "the key taken back left it";
  EXPECT_EQ(vault::restore_vault(text(elsewhere), text(kPin), false).error(),
            core_error(CoreErrorCode::recoveryCodeRetired));
  auto same = vault::restore_vault(text(own), text(kPin), false);
  ASSERT_TRUE(same) << failure_of(same);
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Pédiatrie"});
  session.reset();

  auto replaced = vault::restore_vault(text(code_of_new_key()), text(kPin), true);
  ASSERT_TRUE(replaced) << failure_of(replaced);
  EXPECT_TRUE(replaced->replaced);
  EXPECT_TRUE(testing::stored_record().retired_keys.empty());
}

TEST(VaultRecoveryTest, AdoptionChecksThePinFirstAndTakesOverTheKey) {
  testing::start_without_vault();
  vault::Enrollment enrollment;
  ASSERT_TRUE(created_with_tag("Pédiatrie", enrollment));
  const Bytes secret = bytes_of(enrollment.device_secret);

  // A wrong PIN with a malformed code: the PIN is counted, the code unread.
  auto wrong = vault::adopt_recovery_key(text(kOtherPin), Bytes(secret), text("not a code"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().code, CoreErrorCode::wrongPin);
  EXPECT_EQ(wrong.error().attempts_left, 4u);
  auto malformed = vault::adopt_recovery_key(text(kPin), Bytes(secret), text("0123-ABCD"));
  ASSERT_FALSE(malformed);
  EXPECT_EQ(malformed.error(), core_error(CoreErrorCode::invalidRecoveryCode));
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));

  // The key renewed on another device.
  const std::string elsewhere = code_of_new_key();
  ASSERT_TRUE(vault::adopt_recovery_key(text(kPin), Bytes(secret), text(elsewhere)));
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Pédiatrie"});
  EXPECT_EQ(testing::value_of(vault::reveal_recovery_code(text(kPin), Bytes(secret))),
            std::optional<std::string>(elsewhere));
}

}  // namespace
}  // namespace tavrel::core
