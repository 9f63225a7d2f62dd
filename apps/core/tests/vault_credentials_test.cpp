// Changing what opens the vault: a new PIN (with or without a session) and
// the biometric slot. Each case starts on a device without vault.
#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::access;
using testing::access_is;
using testing::bytes_of;
using testing::failure_of;
using testing::kOtherPin;
using testing::kPin;
using testing::text;
using vault::AccessStatus;
using vault::SlotKind;

std::vector<SlotKind> slot_kinds() {
  std::vector<SlotKind> kinds;
  for (const auto& slot : testing::stored_record().slots) kinds.push_back(slot.kind);
  return kinds;
}

CoreErrorCode code_of(const Expected<void, CoreError>& result) {
  return result ? CoreErrorCode::internal : result.error().code;
}

TEST(VaultCredentialsTest, ChangePinReplacesThePinSlotAndTheDeviceSecret) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  const Bytes old_secret = bytes_of(created->device_secret);
  auto biometric = vault::enable_biometric_unlock(text(kPin), Bytes(old_secret));
  ASSERT_TRUE(biometric) << failure_of(biometric);
  ASSERT_TRUE(vault::lock());

  // A wrong current PIN is counted; an invalid new PIN is refused before
  // the current one is tried, so it counts nothing. Neither touches a slot.
  const auto slots_before = testing::stored_record().slots;
  ASSERT_EQ(slots_before.size(), 2u);
  ASSERT_EQ(slots_before[1].kind, SlotKind::Biometric);
  auto wrong = vault::change_pin(text(kOtherPin), Bytes(old_secret), text("111111"));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().attempts_left, 4u);
  auto invalid = vault::change_pin(text(kPin), Bytes(old_secret), text("11111"));
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error(), core_error(CoreErrorCode::invalidPinFormat));
  EXPECT_EQ(testing::stored_record().failed_attempts, 1u);
  EXPECT_EQ(testing::stored_record().slots, slots_before);

  // Right PIN, no session needed: a new secret; the biometric slot stays
  // first, the new PIN slot follows it; the right check cleared the count.
  auto changed = vault::change_pin(text(kPin), Bytes(old_secret), text(kOtherPin));
  ASSERT_TRUE(changed) << failure_of(changed);
  const Bytes new_secret = bytes_of(*changed);
  EXPECT_NE(new_secret, old_secret);
  EXPECT_EQ(slot_kinds(), (std::vector<SlotKind>{SlotKind::Biometric, SlotKind::Pin}));
  EXPECT_EQ(testing::stored_record().slots[0], slots_before[1]);
  EXPECT_EQ(testing::stored_record().failed_attempts, 0u);
  EXPECT_EQ(access(), access_is(AccessStatus::locked));

  EXPECT_EQ(code_of(vault::unlock(text(kPin), Bytes(old_secret))), CoreErrorCode::wrongPin);
  EXPECT_EQ(code_of(vault::unlock(text(kPin), Bytes(new_secret))), CoreErrorCode::wrongPin);
  EXPECT_EQ(code_of(vault::unlock(text(kOtherPin), Bytes(old_secret))), CoreErrorCode::wrongPin);
  // A successful call zeroes the caller's buffers too.
  std::string pin_buffer = text(kOtherPin);
  Bytes secret_buffer = new_secret;
  auto unlocked = vault::unlock(std::move(pin_buffer), std::move(secret_buffer));
  EXPECT_TRUE(unlocked) << failure_of(unlocked);
  EXPECT_EQ(pin_buffer, std::string(6, '\0'));
  EXPECT_EQ(secret_buffer, Bytes(32, 0));
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));
  ASSERT_TRUE(vault::lock());
  EXPECT_TRUE(vault::unlock_with_biometrics(bytes_of(*biometric)));
}

TEST(VaultCredentialsTest, OnlyTheLatestBiometricKeyOpensAndWrongKeysCountNothing) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  const Bytes secret = bytes_of(created->device_secret);
  EXPECT_EQ(testing::value_of(vault::biometric_unlock_enabled()), std::optional(false));

  auto first = vault::enable_biometric_unlock(text(kPin), Bytes(secret));
  auto second = vault::enable_biometric_unlock(text(kPin), Bytes(secret));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(slot_kinds(), (std::vector<SlotKind>{SlotKind::Pin, SlotKind::Biometric}));
  EXPECT_EQ(testing::value_of(vault::biometric_unlock_enabled()), std::optional(true));

  ASSERT_TRUE(vault::lock());
  for (const Bytes& key : {bytes_of(*first), Bytes(32, 0)}) {
    EXPECT_EQ(vault::unlock_with_biometrics(Bytes(key)).error(),
              core_error(CoreErrorCode::biometricKeyRejected));
  }
  EXPECT_EQ(testing::stored_record().failed_attempts, 0u);
  EXPECT_EQ(access(), access_is(AccessStatus::locked));
  auto opened = vault::unlock_with_biometrics(bytes_of(*second));
  ASSERT_TRUE(opened) << failure_of(opened);
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));

  // Disabling needs nothing; a second time it writes nothing.
  ASSERT_TRUE(vault::disable_biometric_unlock());
  EXPECT_EQ(slot_kinds(), (std::vector<SlotKind>{SlotKind::Pin}));
  EXPECT_EQ(testing::value_of(vault::biometric_unlock_enabled()), std::optional(false));
  const std::string before = testing::dump_tables(testing::database_file());
  ASSERT_TRUE(vault::disable_biometric_unlock());
  EXPECT_EQ(testing::dump_tables(testing::database_file()), before);
  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(vault::unlock_with_biometrics(bytes_of(*second)).error(),
            core_error(CoreErrorCode::biometricKeyRejected));

  // The code shown after a PIN check is the one given at creation, each time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(testing::value_of(vault::reveal_recovery_code(text(kPin), Bytes(secret))),
              std::optional(created->recovery_code));
  }
}

}  // namespace
}  // namespace tavrel::core
