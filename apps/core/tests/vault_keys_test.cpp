#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <random>

#include "crypto/random.h"
#include "crypto/wipe.h"
#include "foundation/vault/argon2id_key.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/key_slot.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record_store.h"

namespace tavrel::core::vault {
namespace {

const std::array<std::uint8_t, 32> kSecret = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                              12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                              23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

TEST(VaultPinCredential, ChecksThePinFirstThenTheSecret) {
  const std::vector<std::uint8_t> short_secret(31, 1), long_secret(33, 1);
  const VaultError bad_pin(VaultError::Kind::kInvalidPinFormat);
  const VaultError bad_secret(VaultError::Kind::kDeviceSecretInvalid);
  const struct {
    const char* name;
    std::string_view pin;
    std::span<const std::uint8_t> secret;
    std::optional<VaultError> error;
  } cases[] = {
      {"six digits", "000000", kSecret, std::nullopt},
      {"other six digits", "987654", kSecret, std::nullopt},
      {"five digits", "12345", kSecret, bad_pin},
      {"seven digits", "1234567", kSecret, bad_pin},
      {"a space among six", "123 45", kSecret, bad_pin},
      {"a letter", "12a456", kSecret, bad_pin},
      {"full-width digits", "\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", kSecret, bad_pin},
      {"Arabic-Indic digits", "\u0661\u0662\u0663\u0664\u0665\u0666", kSecret, bad_pin},
      {"empty", "", kSecret, bad_pin},
      {"31-byte secret", "123456", short_secret, bad_secret},
      {"33-byte secret", "123456", long_secret, bad_secret},
      {"empty secret", "123456", {}, bad_secret},
      {"five digits and a short secret", "12345", short_secret, bad_pin},
  };
  for (const auto& c : cases) {
    auto credential = pin_credential(c.pin, c.secret);
    EXPECT_EQ(is_valid_pin(c.pin), c.error != bad_pin) << c.name;
    if (!c.error) {
      ASSERT_TRUE(credential) << c.name;
      EXPECT_TRUE(std::equal(c.pin.begin(), c.pin.end(), credential->pin().begin())) << c.name;
      EXPECT_TRUE(credential->device_secret() == DeviceSecret(kSecret)) << c.name;
    } else {
      ASSERT_FALSE(credential) << c.name;
      EXPECT_EQ(credential.error(), *c.error) << c.name;
    }
  }
}

// Destroys a T built in a test-owned buffer and gives the buffer's bytes.
template <class T, class Make>
std::array<std::uint8_t, sizeof(T)> bytes_after_release(Make make) {
  alignas(T) std::array<std::uint8_t, sizeof(T)> buffer{};
  T* value = new (buffer.data()) T(make());
  value->~T();
  return buffer;
}

TEST(VaultKeys, ZeroTheirMemoryOnRelease) {
  const auto all_zero = [](const auto& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  };
  EXPECT_TRUE(all_zero(bytes_after_release<MasterKey>([] { return MasterKey(kSecret); })));
  EXPECT_TRUE(all_zero(bytes_after_release<DeviceSecret>([] { return DeviceSecret(kSecret); })));
  EXPECT_TRUE(all_zero(bytes_after_release<BiometricKey>([] { return BiometricKey(kSecret); })));
  EXPECT_TRUE(all_zero(bytes_after_release<PinCredential>(
      [] { return std::move(*pin_credential("918273", kSecret)); })));

  // A moved-from key is zeroed too, and the wipe is reported.
  MasterKey from(kSecret);
  struct Seen {
    const std::uint8_t* where = nullptr;
    bool zero = false;
  } seen;
  {
    ::crypto::ScopedWipeObserver observer(
        [](std::span<const std::uint8_t> wiped, void* context) {
          auto* s = static_cast<Seen*>(context);
          if (wiped.size() != 32 || s->where) return;
          s->where = wiped.data();
          s->zero = std::all_of(wiped.begin(), wiped.end(), [](std::uint8_t b) { return b == 0; });
        },
        &seen);
    MasterKey to(std::move(from));
    EXPECT_TRUE(to == MasterKey(kSecret));
  }
  EXPECT_EQ(seen.where, from.data());
  EXPECT_TRUE(seen.zero);
  EXPECT_TRUE(from == MasterKey());
}

TEST(VaultArgon2idKey, RefusesOutOfRangeCostsBeforeAllocating) {
  const std::array<std::uint8_t, 16> salt{};
  const std::array<std::uint8_t, 6> secret{'1', '2', '3', '4', '5', '6'};
  const struct {
    std::uint32_t memory, passes, lanes;
    bool ok;
  } cases[] = {
      {8, 1, 1, true},           {16, 1, 2, true},
      {8, 0, 1, false},          {7, 1, 1, false},
      {0, 1, 1, false},          {15, 1, 2, false},
      {8, 1, 0, false},          {0xFFFFFFFF, 1, 16'777'216, false},
      {0xFFFFFFFF, 0, 1, false}, {0xFFFFFFFF, 1, 0x7FFFFFFF, false},
  };
  for (const auto& c : cases) {
    auto hash = argon2id_key(secret, salt, c.memory, c.passes, c.lanes);
    EXPECT_EQ(hash.has_value(), c.ok) << c.memory << "/" << c.passes << "/" << c.lanes;
    if (!hash) {
      EXPECT_EQ(hash.error(), CryptoError::kInvalidKeyDerivationParameters);
    }
  }
  // Deterministic, and the secret and salt both matter.
  const auto a = argon2id_key(secret, salt, 8, 1, 1);
  const auto b = argon2id_key(secret, salt, 8, 1, 1);
  std::array<std::uint8_t, 16> other_salt{};
  other_salt[0] = 1;
  const auto c = argon2id_key(secret, other_salt, 8, 1, 1);
  EXPECT_TRUE(std::equal(a->span().begin(), a->span().end(), b->span().begin()));
  EXPECT_FALSE(std::equal(a->span().begin(), a->span().end(), c->span().begin()));
}

TEST(VaultKeySlots, SealingReplacesTheSlotOfItsKindAndKeepsTheOthers) {
  constexpr SlotCosts kCosts{8, 1, 1};
  const MasterKey key(kSecret);
  auto pin = pin_credential("918273", kSecret);
  auto bio = BiometricKey::random();
  VaultRecord record;
  record.vault_id.fill(9);
  record.key_check = master_key_check(key);
  ASSERT_TRUE(seal_key_slot(record, *pin, key, kCosts));
  ASSERT_TRUE(seal_key_slot(record, *bio, key, kCosts));
  const KeySlot first_pin = record.slots[0];
  ASSERT_TRUE(seal_key_slot(record, *pin, key, kCosts));
  ASSERT_EQ(record.slots.size(), 2u);
  EXPECT_EQ(record.slots[0].kind, SlotKind::Biometric);
  EXPECT_EQ(record.slots[1].kind, SlotKind::Pin);
  EXPECT_NE(record.slots[1].slot_id, first_pin.slot_id);
  EXPECT_NE(record.slots[1].sealed_key, first_pin.sealed_key);
  EXPECT_EQ(record.slots[1].sealed_key.size(), 73u);
  EXPECT_EQ(record.slots[1].memory_kib, 8u);

  auto opened = open_key_slot(record, record.slots[1], *pin);
  ASSERT_TRUE(opened && *opened);
  EXPECT_TRUE(**opened == key);
  // The old slot, put back in, still opens: the new one replaced it only in
  // the record.
  EXPECT_TRUE(**open_key_slot(record, first_pin, *pin) == key);

  // A failure leaves the record unchanged.
  const VaultRecord before = record;
  {
    ::crypto::ScopedRandomFailure no_random;
    EXPECT_EQ(seal_key_slot(record, *pin, key, kCosts).error(),
              VaultError::crypto(CryptoError::kRandomUnavailable));
  }
  EXPECT_EQ(seal_key_slot(record, *pin, key, SlotCosts{8, 0, 1}).error(),
            VaultError::crypto(CryptoError::kInvalidKeyDerivationParameters));
  EXPECT_EQ(record, before);

  const Bytes ad = slot_associated_data(SlotKind::Pin, record.vault_id);
  EXPECT_EQ(ad.size(), 31u);
  EXPECT_EQ(std::string(ad.begin(), ad.begin() + 15), "vault/slot/Pin/");
  EXPECT_EQ(slot_associated_data(SlotKind::Biometric, record.vault_id).size(), 37u);
}

class VaultRecordStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vault_store_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
    auto db = Database::open(dir_ / kDatabaseFileName);
    ASSERT_TRUE(db);
    store_ = VaultStore{std::move(*db), std::make_shared<SystemClock>(), kNewSlotCosts};
  }
  void TearDown() override {
    store_.database.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  VaultStore store_;
};

TEST_F(VaultRecordStore, CreatesTheRecordOfANewVault) {
  const MasterKey key(kSecret);
  VaultId id;
  id.fill(0x5A);
  auto created = create_vault_record(store_, key, id, "246810", VaultLock::acquire());
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->master_key == key);
  EXPECT_EQ(created->vault_id, id);
  EXPECT_EQ(created->recovery_code.size(), 69u);
  EXPECT_TRUE(*decode_recovery_code(created->recovery_code) == key);

  const Bytes raw = **get_vault_entry(*store_.database, kVaultRecordKey);
  EXPECT_EQ(raw.size(), 148u);
  const VaultRecord record = **load_vault_record(*store_.database);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.vault_id, id);
  EXPECT_TRUE(key_checks_equal(record.key_check, master_key_check(key)));
  ASSERT_EQ(record.slots.size(), 1u);
  EXPECT_EQ(record.slots[0].kind, SlotKind::Pin);
  EXPECT_EQ((SlotCosts{record.slots[0].memory_kib, record.slots[0].passes, record.slots[0].lanes}),
            (SlotCosts{65'536, 3, 1}));
  EXPECT_EQ(record.failed_attempts, 0u);
  EXPECT_FALSE(record.locked_until);
}

TEST_F(VaultRecordStore, AFailedCreationStoresNothing) {
  const MasterKey key(kSecret);
  const VaultId id{};
  EXPECT_EQ(create_vault_record(store_, key, id, "12345a", VaultLock::acquire()).error(),
            VaultError(VaultError::Kind::kInvalidPinFormat));
  {
    ::crypto::ScopedRandomFailure no_random;
    EXPECT_EQ(create_vault_record(store_, key, id, "123456", VaultLock::acquire()).error(),
              VaultError::crypto(CryptoError::kRandomUnavailable));
  }
  EXPECT_FALSE(*get_vault_entry(*store_.database, kVaultRecordKey));
}

}  // namespace
}  // namespace tavrel::core::vault
