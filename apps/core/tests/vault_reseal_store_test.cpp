#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/key_slot.h"
#include "foundation/vault/vault_contexts.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/reseal_store.h"
#include "storage_fixture.h"

namespace tavrel::core::vault {
namespace {

constexpr std::string_view kPin = "918273";

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A session handle that only marks the slot as filled; never dereferenced.
std::shared_ptr<Session> placeholder_session() {
  static char marker;
  return std::shared_ptr<Session>(reinterpret_cast<Session*>(&marker), [](Session*) {});
}

class VaultResealStore : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Database::open(dir_.file());
    ASSERT_TRUE(db) << db.error().message();
    state_.database = *db;
    state_.vault_store = VaultStore{*db, std::make_shared<SystemClock>(), SlotCosts{8, 1, 1}};
    old_key_ = std::move(*MasterKey::random());
    new_key_ = std::move(*MasterKey::random());
    auto created =
        create_vault_record(state_.vault_store, old_key_, VaultId{7}, kPin, VaultLock::acquire());
    ASSERT_TRUE(created);
    device_secret_ = std::move(created->device_secret);
    state_.session.install(placeholder_session());
  }

  SealedStore store_of(const MasterKey& key) {
    return SealedStore(state_.database, derive_storage_key(key.span()));
  }
  PinCredential credential(std::string_view pin = kPin) {
    return std::move(*pin_credential(pin, device_secret_.span()));
  }
  Expected<void, ServiceError> reseal(const SealedStore& current, std::string_view pin = kPin) {
    return reseal_store(state_, current, credential(pin), new_key_, VaultLock::acquire());
  }
  void fill(const SealedStore& store) {
    for (const char* key :
         {"app.setting", "crdt.generation.system", "sync.peer.abc", "sync.peer.",
          "sync.confirmed.abc", "sync.confirmed.", "sync.peerless", "sync.identity"}) {
      ASSERT_TRUE(put_sealed_setting(store, key, bytes_of(std::string("value of ") + key)));
    }
    ASSERT_TRUE(store_document_snapshot(store, "system", bytes_of("system snapshot")));
    ASSERT_TRUE(store_document_snapshot(store, "procedure_log.entries", bytes_of("entries")));
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(append_document_chunk(store, "procedure_log.entries",
                                        bytes_of("chunk " + std::to_string(i))));
    }
    ASSERT_TRUE(append_document_chunk(store, "procedure_log.entries.incoming", bytes_of("staged")));
  }

  testing::TempDir dir_;
  CoreState state_;
  MasterKey old_key_;
  MasterKey new_key_;
  DeviceSecret device_secret_;
};

TEST_F(VaultResealStore, MovesEverySealedValueToTheNewKey) {
  const SealedStore old_store = store_of(old_key_);
  fill(old_store);
  const auto before = load_sealed_document(old_store, "procedure_log.entries");
  const std::uint64_t identity = state_.database->identity();

  ASSERT_TRUE(reseal(old_store));

  EXPECT_EQ(state_.database->identity(), identity + 1);
  EXPECT_EQ(state_.session.current(), nullptr) << "the vault is locked afterwards";
  const SealedStore new_store = store_of(new_key_);
  for (const char* key :
       {"app.setting", "crdt.generation.system", "sync.peerless", "sync.identity"}) {
    auto value = get_sealed_setting(new_store, key);
    ASSERT_TRUE(value && *value) << key;
    EXPECT_EQ(**value, bytes_of(std::string("value of ") + key));
    EXPECT_EQ(get_sealed_setting(old_store, key).error(), StorageError::undecryptable()) << key;
  }
  for (const char* key : {"sync.peer.abc", "sync.peer.", "sync.confirmed.abc", "sync.confirmed."}) {
    EXPECT_FALSE(get_sealed_setting(new_store, key)->has_value()) << key;
  }
  const auto after = load_sealed_document(new_store, "procedure_log.entries");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->snapshot, before->snapshot);
  EXPECT_EQ(after->chunks, before->chunks);
  EXPECT_EQ((*load_sealed_document(new_store, "procedure_log.entries.incoming")).chunks,
            std::vector<Bytes>{bytes_of("staged")});
  EXPECT_EQ(load_sealed_document(old_store, "system").error(), StorageError::undecryptable());

  // Writes through the old store (or a clone a session part kept) are
  // refused; the PIN now opens the new key, in the one slot left.
  EXPECT_EQ(put_sealed_setting(old_store.clone(), "app.setting", bytes_of("late")).error(),
            StorageError::resealed());
  auto opened = open_vault_slot(state_.vault_store, credential(), VaultLock::acquire());
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->master_key == new_key_);
  EXPECT_EQ(opened->vault_id, VaultId{7});
  EXPECT_EQ((**load_vault_record(*state_.database)).slots.size(), 1u);
}

TEST_F(VaultResealStore, ADamagedBlobChangesNothing) {
  const SealedStore old_store = store_of(old_key_);
  fill(old_store);
  {
    auto txn = begin_write(*state_.database);
    auto chunks = txn->chunks("procedure_log.entries");
    Bytes damaged = (*chunks)[10].value;
    damaged[30] ^= 0x01;
    ASSERT_TRUE(txn->put_chunk("procedure_log.entries", 10, damaged));
    ASSERT_TRUE(txn->commit());
  }
  const std::string dump = testing::dump_tables(dir_.file());
  const std::uint64_t identity = state_.database->identity();

  auto result = reseal(old_store);
  ASSERT_FALSE(result);
  EXPECT_EQ(into_core_error(std::move(result).error()).detail, "stored data cannot be decrypted");
  EXPECT_EQ(testing::dump_tables(dir_.file()), dump);
  EXPECT_EQ(state_.database->identity(), identity);
  EXPECT_NE(state_.session.current(), nullptr);
  EXPECT_TRUE(put_sealed_setting(old_store, "app.setting", bytes_of("still writable")));
}

TEST_F(VaultResealStore, AWrongPinTouchesOnlyTheCount) {
  const SealedStore old_store = store_of(old_key_);
  fill(old_store);
  const std::string dump = testing::dump_tables(dir_.file());
  auto result = reseal(old_store, "000000");
  ASSERT_FALSE(result);
  EXPECT_EQ(into_core_error(std::move(result).error()).attempts_left, 4u);
  EXPECT_EQ((**load_vault_record(*state_.database)).failed_attempts, 1u);
  EXPECT_NE(state_.session.current(), nullptr);
  EXPECT_EQ(get_sealed_setting(old_store, "app.setting")->value(),
            bytes_of("value of app.setting"));
  // Only the vault record differs from the dump.
  const std::string after = testing::dump_tables(dir_.file());
  EXPECT_EQ(after.substr(after.find('\n') + 1), dump.substr(dump.find('\n') + 1));
}

TEST_F(VaultResealStore, AnEmptyStoreStillGetsTheNewRecordAndIdentity) {
  ASSERT_TRUE(reseal(store_of(old_key_)));
  EXPECT_EQ(state_.database->identity(), 1u);
  EXPECT_TRUE(open_vault_slot(state_.vault_store, credential(), VaultLock::acquire())->master_key ==
              new_key_);
}

TEST_F(VaultResealStore, AnOutdatedStoreIsRefused) {
  const SealedStore old_store = store_of(old_key_);
  fill(old_store);
  ASSERT_TRUE(reseal(old_store.clone()));
  state_.session.install(placeholder_session());
  // A second re-keying from the same session: its credential check passes
  // (same PIN and secret), the identity check does not.
  const std::string dump = testing::dump_tables(dir_.file());
  auto second = reseal(old_store);
  ASSERT_FALSE(second);
  EXPECT_EQ(into_core_error(std::move(second).error()).detail,
            "the storage was sealed again under another key, or wiped");
  EXPECT_EQ(testing::dump_tables(dir_.file()), dump);
  EXPECT_NE(state_.session.current(), nullptr);
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool contains(const std::vector<std::uint8_t>& haystack, std::span<const std::uint8_t> needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

TEST_F(VaultResealStore, NoSecretReachesTheFileOrItsLog) {
  const SealedStore old_store = store_of(old_key_);
  fill(old_store);
  for (const char* pin : {"000000", "111111"}) {
    ASSERT_FALSE(open_vault_slot(state_.vault_store, credential(pin), VaultLock::acquire()));
  }
  auto bio = BiometricKey::random();
  {
    VaultLock held = VaultLock::acquire();
    VaultRecord record = **load_vault_record(*state_.database);
    ASSERT_TRUE(seal_key_slot(record, *bio, old_key_, state_.vault_store.slot_costs));
    ASSERT_TRUE(store_vault_record(*state_.database, record, held));
  }
  ASSERT_TRUE(open_vault_slot(state_.vault_store, credential(), VaultLock::acquire()));
  ASSERT_TRUE(reseal(old_store));
  ASSERT_TRUE(open_vault_slot(state_.vault_store, credential(), VaultLock::acquire()));
  const SealedStore new_store = store_of(new_key_);
  ASSERT_TRUE(put_sealed_setting(new_store, "app.after", bytes_of("after the re-keying")));

  const StorageKey old_storage = derive_storage_key(old_key_.span());
  const StorageKey new_storage = derive_storage_key(new_key_.span());
  const std::vector<std::uint8_t> pin(kPin.begin(), kPin.end());
  const VaultRecord final_record = **load_vault_record(*state_.database);
  const KeySlot& slot = final_record.slots.at(0);
  auto kek = derive_pin_slot_kek(credential(), slot.slot_id,
                                 SlotCosts{slot.memory_kib, slot.passes, slot.lanes});
  ASSERT_TRUE(kek);
  const struct {
    const char* name;
    std::span<const std::uint8_t> bytes;
  } secrets[] = {
      {"old master key", old_key_.span()},
      {"new master key", new_key_.span()},
      {"old storage key", old_storage.span()},
      {"new storage key", new_storage.span()},
      {"device secret", device_secret_.span()},
      {"biometric key", bio->span()},
      {"PIN", pin},
      {"PIN slot key-encryption key", kek->span()},
  };
  const auto wal = std::filesystem::path(dir_.file().string() + "-wal");
  ASSERT_TRUE(std::filesystem::exists(wal)) << "the scan must cover the write-ahead log";
  for (const auto& path : {dir_.file(), wal}) {
    const std::vector<std::uint8_t> bytes = file_bytes(path);
    ASSERT_FALSE(bytes.empty()) << path;
    for (const auto& s : secrets)
      EXPECT_FALSE(contains(bytes, s.bytes)) << s.name << " in " << path;
  }
  // The scan would see plaintext: a sealed value's own text is not there
  // either, while an unsealed preference is.
  ASSERT_TRUE(put_preference(*state_.database, "probe", bytes_of("plain probe text")));
  const std::vector<std::uint8_t> log = file_bytes(wal);
  EXPECT_TRUE(contains(log, bytes_of("plain probe text")));
  EXPECT_FALSE(contains(log, bytes_of("after the re-keying")));
}

TEST(VaultContexts, AreDistinctFromEachOtherAndFromTheStorageKey) {
  const std::string_view texts[] = {kMasterKeyCheckContext, kPinSlotContext,
                                    kBiometricSlotContext,  kRecoveryCodeChecksumContext,
                                    kStorageKeyContext,     kRetiredKeyLabel};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    for (std::size_t j = i + 1; j < std::size(texts); ++j) EXPECT_NE(texts[i], texts[j]);
  }
}

}  // namespace
}  // namespace tavrel::core::vault
