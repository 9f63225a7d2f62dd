#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <random>
#include <thread>
#include <vector>

#include "foundation/storage/sealed_blob.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/key_slot.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_record_store.h"
#include "storage_fixture.h"

namespace tavrel::core::vault {
namespace {

// A clock that tests set by hand.
class SettableClock : public Clock {
 public:
  explicit SettableClock(std::int64_t seconds) : seconds_(seconds) {}
  // Just before the next whole second: fractions must be dropped.
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load())) +
           std::chrono::milliseconds(999);
  }
  std::chrono::year_month_day today() const override {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
  }
  void advance(std::int64_t seconds) { seconds_ += seconds; }

 private:
  std::atomic<std::int64_t> seconds_;
};

constexpr std::int64_t kStart = 1'800'000'000;
// Cheap costs keep each PIN check to about a millisecond.
constexpr SlotCosts kTestCosts{8, 1, 1};
constexpr std::string_view kPin = "918273";
constexpr std::string_view kWrongPin = "000000";

class VaultCredentialCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vault_check_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
    open();
    auto key = MasterKey::random();
    ASSERT_TRUE(key);
    VaultId id;
    id.fill(0x42);
    auto created = create_vault_record(store_, *key, id, kPin, VaultLock::acquire());
    ASSERT_TRUE(created);
    created_.emplace(std::move(*created));
  }
  void TearDown() override {
    store_.database.reset();
    std::filesystem::remove_all(dir_);
  }

  // Opens the store file again, as a new process would.
  void open() {
    store_.database.reset();
    auto db = Database::open(dir_ / kDatabaseFileName);
    ASSERT_TRUE(db) << db.error().message();
    store_ = VaultStore{std::move(*db), clock_, kTestCosts};
  }

  Expected<OpenedVault, VaultError> unlock(std::string_view pin) {
    auto credential = pin_credential(pin, created_->device_secret.span());
    if (!credential) return make_unexpected(credential.error());
    return open_vault_slot(store_, *credential, VaultLock::acquire());
  }
  Expected<OpenedVault, VaultError> unlock(const BiometricKey& key) {
    return open_vault_slot(store_, key, VaultLock::acquire());
  }

  VaultRecord record() {
    auto loaded = load_vault_record(*store_.database);
    EXPECT_TRUE(loaded && *loaded);
    return **loaded;
  }
  Bytes raw_record() { return **get_vault_entry(*store_.database, kVaultRecordKey); }
  void put_record(const VaultRecord& r) {
    ASSERT_TRUE(store_vault_record(*store_.database, r, VaultLock::acquire()));
  }
  void add_biometric_slot(const BiometricKey& key) {
    VaultRecord r = record();
    ASSERT_TRUE(seal_key_slot(r, key, created_->master_key, kTestCosts));
    put_record(r);
  }

  std::filesystem::path dir_;
  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>(kStart);
  VaultStore store_;
  std::optional<CreatedVault> created_;
};

TEST_F(VaultCredentialCheck, WrongPinsCountDownLockOutAndPersist) {
  for (std::uint32_t left : {4u, 3u, 2u, 1u}) {
    auto result = unlock(kWrongPin);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), VaultError::wrong_credential(left));
    open();  // a new process sees the count
    EXPECT_EQ(record().failed_attempts, 5 - left);
  }
  auto fifth = unlock(kWrongPin);
  ASSERT_FALSE(fifth);
  EXPECT_EQ(fifth.error(), VaultError::locked_out(30));
  open();
  EXPECT_EQ(record().locked_until, kStart + 30);

  // During the lock-out any credential is refused, before any derivation,
  // and the record does not change.
  clock_->advance(10);
  const Bytes before = raw_record();
  EXPECT_EQ(unlock(kPin).error(), VaultError::locked_out(20));
  EXPECT_EQ(unlock(kWrongPin).error(), VaultError::locked_out(20));
  EXPECT_EQ(raw_record(), before);

  clock_->advance(20);  // the lock-out has ended
  EXPECT_EQ(unlock(kWrongPin).error(), VaultError::locked_out(60));
  clock_->advance(60);
  auto opened = unlock(kPin);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->master_key == created_->master_key);
  EXPECT_EQ(opened->vault_id, created_->vault_id);
  open();
  EXPECT_EQ(record().failed_attempts, 0u);
  EXPECT_FALSE(record().locked_until);
  EXPECT_EQ(unlock(kWrongPin).error(), VaultError::wrong_credential(4));
}

TEST_F(VaultCredentialCheck, LongRunReachesTheHourAndStaysThere) {
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(unlock(kWrongPin));
  for (std::uint64_t delay : {30, 60, 120, 240, 480, 960, 1920, 3600, 3600, 3600}) {
    EXPECT_EQ(unlock(kWrongPin).error(), VaultError::locked_out(delay));
    clock_->advance(static_cast<std::int64_t>(delay));
  }
  EXPECT_EQ(record().failed_attempts, 14u);
}

TEST_F(VaultCredentialCheck, RightPinWithNothingCountedWritesNothing) {
  const Bytes before = raw_record();
  ASSERT_TRUE(unlock(kPin));
  EXPECT_EQ(raw_record(), before);
}

TEST_F(VaultCredentialCheck, VersionSevenIsWrittenBackWithSeven) {
  VaultRecord r = record();
  r.version = 7;
  put_record(r);
  ASSERT_FALSE(unlock(kWrongPin));
  EXPECT_EQ(raw_record()[0], 7);
  EXPECT_EQ(record().failed_attempts, 1u);
}

TEST_F(VaultCredentialCheck, DamagedOrForeignSlotsCountAsWrongPins) {
  const VaultRecord good = record();
  // A flipped byte of the sealed key, a record whose check value belongs to
  // another key, a slot copied from another vault, a relabelled slot: the
  // right PIN is then a wrong PIN, counted like any.
  auto other_key = MasterKey::random();
  VaultRecord other_vault = good;
  other_vault.vault_id[0] ^= 1;
  const struct {
    const char* name;
    std::function<void(VaultRecord&)> damage;
  } cases[] = {
      {"flipped sealed byte", [](VaultRecord& r) { r.slots[0].sealed_key[40] ^= 0x10; }},
      {"truncated sealed key", [](VaultRecord& r) { r.slots[0].sealed_key.resize(30); }},
      {"other vault's check value",
       [&](VaultRecord& r) { r.key_check = master_key_check(*other_key); }},
      {"slot of another vault", [&](VaultRecord& r) { r.vault_id = other_vault.vault_id; }},
      {"slot relabelled", [](VaultRecord& r) { r.slots[0].kind = SlotKind::Biometric; }},
      {"no slot at all", [](VaultRecord& r) { r.slots.clear(); }},
  };
  for (const auto& c : cases) {
    VaultRecord r = good;
    c.damage(r);
    put_record(r);
    auto result = unlock(kPin);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), VaultError::wrong_credential(4)) << c.name;
    EXPECT_EQ(record().failed_attempts, 1u) << c.name;
  }
}

TEST_F(VaultCredentialCheck, OutOfRangeCostsAreACryptoErrorAndCountNothing) {
  const struct {
    std::uint32_t memory, passes, lanes;
  } cases[] = {
      {8, 0, 1}, {7, 1, 1}, {15, 1, 2}, {8, 1, 0}, {0xFFFFFFFF, 1, 16'777'216},
  };
  for (const auto& c : cases) {
    VaultRecord r = record();
    r.slots[0].memory_kib = c.memory;
    r.slots[0].passes = c.passes;
    r.slots[0].lanes = c.lanes;
    put_record(r);
    const Bytes before = raw_record();
    auto result = unlock(kPin);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), VaultError::crypto(CryptoError::kInvalidKeyDerivationParameters))
        << c.memory << "/" << c.passes << "/" << c.lanes;
    EXPECT_EQ(raw_record(), before);
  }
  // A running lock-out is refused before any derivation: the bad costs are
  // never reached.
  VaultRecord r = record();
  r.failed_attempts = 5;
  r.locked_until = kStart + 30;
  put_record(r);
  EXPECT_EQ(unlock(kPin).error(), VaultError::locked_out(30));
}

TEST_F(VaultCredentialCheck, OpenedKeyOfTheWrongLengthIsInvalidKeyMaterial) {
  VaultRecord r = record();
  auto credential = pin_credential(kPin, created_->device_secret.span());
  auto kek = derive_pin_slot_kek(*credential, r.slots[0].slot_id, kTestCosts);
  const Bytes short_key(31, 7);
  r.slots[0].sealed_key =
      *seal_blob(kek->span(), short_key, slot_associated_data(SlotKind::Pin, r.vault_id));
  put_record(r);
  EXPECT_EQ(unlock(kPin).error(), VaultError::crypto(CryptoError::kInvalidKeyMaterial));
  EXPECT_EQ(record().failed_attempts, 0u);
}

TEST_F(VaultCredentialCheck, BiometricKeysAreNeverCountedButRespectTheLockOut) {
  auto key = BiometricKey::random();
  auto wrong = BiometricKey::random();
  EXPECT_EQ(unlock(*key).error(), VaultError(VaultError::Kind::kKeyRejected)) << "no slot yet";
  add_biometric_slot(*key);
  auto opened = unlock(*key);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->master_key == created_->master_key);

  EXPECT_EQ(unlock(*wrong).error(), VaultError(VaultError::Kind::kKeyRejected));
  EXPECT_EQ(record().failed_attempts, 0u);
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(unlock(kWrongPin));
  clock_->advance(1);
  EXPECT_EQ(unlock(*key).error(), VaultError::locked_out(29));
  clock_->advance(29);
  ASSERT_TRUE(unlock(*key)) << "a right biometric key also clears the count";
  EXPECT_EQ(record().failed_attempts, 0u);

  // With only a biometric slot, a PIN is a wrong PIN.
  VaultRecord r = record();
  std::erase_if(r.slots, [](const KeySlot& s) { return s.kind == SlotKind::Pin; });
  put_record(r);
  EXPECT_EQ(unlock(kPin).error(), VaultError::wrong_credential(4));
}

TEST_F(VaultCredentialCheck, ParallelWrongPinsAreEachCounted) {
  // Costs high enough that unserialised checks would overlap.
  VaultRecord r = record();
  auto credential = pin_credential(kPin, created_->device_secret.span());
  store_.slot_costs = SlotCosts{4096, 1, 1};
  ASSERT_TRUE(seal_key_slot(r, *credential, created_->master_key, store_.slot_costs));
  put_record(r);

  constexpr int kThreads = 5;
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      if (!unlock(kWrongPin)) ++refused;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(refused, kThreads);
  EXPECT_EQ(record().failed_attempts, static_cast<std::uint32_t>(kThreads));
  EXPECT_EQ(record().locked_until, kStart + 30);
}

TEST_F(VaultCredentialCheck, AccessStateReadsTheLockOutWithoutTheLock) {
  EXPECT_EQ(*access_state_of(store_), (VaultAccess{VaultAccess::Kind::kNotLockedOut, 0}));
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(unlock(kWrongPin));
  clock_->advance(12);
  {
    // A check in progress holds the vault lock; the access state must not
    // wait for it.
    VaultLock held = VaultLock::acquire();
    auto state = std::async(std::launch::async, [&] { return access_state_of(store_); });
    ASSERT_EQ(state.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(*state.get(), (VaultAccess{VaultAccess::Kind::kLockedOut, 18}));
  }
  clock_->advance(18);
  EXPECT_EQ(*access_state_of(store_), (VaultAccess{VaultAccess::Kind::kNotLockedOut, 0}))
      << "a past lock-out end is still stored but no longer counts";

  VaultRecord r = record();
  r.locked_until = kStart + 30 + 5'000'000'000;
  put_record(r);
  const VaultAccess far = *access_state_of(store_);
  EXPECT_EQ(access_state_from(false, far), (AccessState{AccessStatus::locked, 4'294'967'295u}));
  EXPECT_EQ(access_state_from(true, far), (AccessState{AccessStatus::unlocked, std::nullopt}));
  EXPECT_EQ(access_state_from(false, {VaultAccess::Kind::kNotLockedOut, 0}),
            (AccessState{AccessStatus::locked, std::nullopt}));
  EXPECT_EQ(access_state_from(false, {VaultAccess::Kind::kNoVault, 0}),
            (AccessState{AccessStatus::uninitialized, std::nullopt}));

  ASSERT_TRUE(put_vault_entry(*store_.database, kVaultRecordKey, Bytes{1, 2, 3}));
  EXPECT_EQ(access_state_of(store_).error(), VaultError(VaultError::Kind::kCorruptedRecord));
  EXPECT_EQ(unlock(kPin).error(), VaultError(VaultError::Kind::kCorruptedRecord));
  EXPECT_EQ(raw_record(), (Bytes{1, 2, 3})) << "a corrupted record is left as it is";
}

TEST_F(VaultCredentialCheck, AFailedStoreOfTheCountIsTheErrorShown) {
  ASSERT_FALSE(unlock(kWrongPin));
  // Any later write of the record fails inside the store.
  ASSERT_TRUE(testing::run_sql(dir_ / kDatabaseFileName,
                               "CREATE TRIGGER refuse_update BEFORE UPDATE ON vault BEGIN "
                               "SELECT RAISE(ABORT, 'planted failure'); END;"
                               "CREATE TRIGGER refuse_insert BEFORE INSERT ON vault BEGIN "
                               "SELECT RAISE(ABORT, 'planted failure'); END;"));
  const Bytes before = raw_record();
  auto result = unlock(kWrongPin);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), VaultError::Kind::kStorage);
  EXPECT_NE(result.error().message().find("database error: "), std::string::npos);
  EXPECT_EQ(raw_record(), before);
  EXPECT_EQ(record().failed_attempts, 1u);
}

TEST_F(VaultCredentialCheck, NoVaultIsMissing) {
  ASSERT_TRUE(clear_all_but_preferences(*store_.database));
  EXPECT_EQ(*access_state_of(store_), (VaultAccess{VaultAccess::Kind::kNoVault, 0}));
  EXPECT_EQ(unlock(kPin).error(), VaultError(VaultError::Kind::kMissing));
}

TEST_F(VaultCredentialCheck, RekeyedRecordHoldsOnePinSlotForTheNewKey) {
  auto bio = BiometricKey::random();
  add_biometric_slot(*bio);
  auto new_key = MasterKey::random();
  auto credential = pin_credential(kPin, created_->device_secret.span());
  auto bytes = rekey_vault_record(store_, *credential, *new_key, VaultLock::acquire());
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(unlock(kPin)) << "nothing is stored by the rebuild";
  ASSERT_TRUE(put_vault_entry(*store_.database, kVaultRecordKey, *bytes));

  const VaultRecord r = record();
  ASSERT_EQ(r.slots.size(), 1u);
  EXPECT_EQ(r.slots[0].kind, SlotKind::Pin);
  EXPECT_EQ(r.vault_id, created_->vault_id);
  auto opened = unlock(kPin);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->master_key == *new_key);
  EXPECT_EQ(unlock(*bio).error(), VaultError(VaultError::Kind::kKeyRejected));

  auto wrong = pin_credential(kWrongPin, created_->device_secret.span());
  EXPECT_EQ(rekey_vault_record(store_, *wrong, *new_key, VaultLock::acquire()).error(),
            VaultError::wrong_credential(4));
  EXPECT_EQ(record().failed_attempts, 1u);
}

TEST_F(VaultCredentialCheck, AnotherVaultsRecoveryCodeGivesAKeyThatDoesNotMatch) {
  auto other = MasterKey::random();
  auto decoded = decode_recovery_code(encode_recovery_code(*other));
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(*decoded == *other);
  EXPECT_FALSE(key_checks_equal(master_key_check(*decoded), record().key_check));
  auto own = decode_recovery_code(created_->recovery_code);
  ASSERT_TRUE(own);
  EXPECT_TRUE(key_checks_equal(master_key_check(*own), record().key_check));
}

}  // namespace
}  // namespace tavrel::core::vault
