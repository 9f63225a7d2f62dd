// The retired keys of the vault record: their stored form beside the
// fields every build reads, what a reader does with the bytes after
// locked_until, the fingerprint of a key, and the bound a re-keying keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/vault/retired_keys.h"
#include "foundation/vault/vault_record.h"

namespace tavrel::core::vault {
namespace {

const VaultError kCorrupted(VaultError::Kind::kCorruptedRecord);

VaultRecord pin_record() {
  VaultRecord record;
  record.vault_id.fill(0xA1);
  record.key_check.fill(0xC4);
  KeySlot slot;
  slot.slot_id.fill(0x51);
  slot.memory_kib = 65536;
  slot.passes = 3;
  slot.lanes = 1;
  slot.sealed_key.assign(73, 0x52);
  record.slots.push_back(slot);
  return record;
}

KeyFingerprint fingerprint_of(std::uint8_t fill) {
  KeyFingerprint f{};
  f.fill(fill);
  return f;
}

MasterKey key_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(fill);
  return MasterKey(bytes);
}

// A record written by this build starts with the bytes of the same record
// without its retired keys: a build that stops reading after locked_until
// (every build before the retired keys) reads the same fields from it.
TEST(VaultRetiredKeys, FollowTheFieldsEveryBuildReads) {
  VaultRecord record = pin_record();
  record.locked_until = 1'800'000'000;
  const std::vector<std::uint8_t> plain = encode_vault_record(record);
  record.retired_keys = {fingerprint_of(0x11), fingerprint_of(0x22)};
  const std::vector<std::uint8_t> bytes = encode_vault_record(record);

  ASSERT_EQ(bytes.size(), plain.size() + 2 + 2 * 32);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin()));
  std::vector<std::uint8_t> tail{kRetiredKeysTag, 2};
  tail.insert(tail.end(), 32, 0x11);
  tail.insert(tail.end(), 32, 0x22);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + plain.size(), bytes.end()), tail);

  auto back = decode_vault_record(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, record);
  // Without retired keys the record is exactly the one older builds write.
  EXPECT_EQ(encode_vault_record(pin_record()).size(), 148u);
}

TEST(VaultRetiredKeys, WhatFollowsLockedUntilIsReadByItsTag) {
  const std::vector<std::uint8_t> plain = encode_vault_record(pin_record());
  const auto with_tail = [&](std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> bytes = plain;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  std::vector<std::uint8_t> one_key{kRetiredKeysTag, 1};
  one_key.insert(one_key.end(), 32, 0x33);

  // Another tag: a later build's extension, ignored with all that follows.
  auto later = decode_vault_record(with_tail({0x02, 0x01, kRetiredKeysTag, 0x01}));
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->retired_keys.empty());
  // Bytes after the list are ignored too.
  std::vector<std::uint8_t> followed = one_key;
  followed.insert(followed.end(), {0x07, 0x08});
  auto read = decode_vault_record(with_tail(followed));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->retired_keys, std::vector{fingerprint_of(0x33)});
  // A list cut anywhere is corrupted, and so is a count the bytes cannot
  // hold (refused before anything is reserved).
  for (std::size_t n = 1; n < one_key.size(); ++n) {
    auto cut = decode_vault_record(with_tail({one_key.begin(), one_key.begin() + n}));
    ASSERT_FALSE(cut) << n << " bytes of the list";
    EXPECT_EQ(cut.error(), kCorrupted);
  }
  auto forged =
      decode_vault_record(with_tail({kRetiredKeysTag, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}));
  ASSERT_FALSE(forged);
  EXPECT_EQ(forged.error(), kCorrupted);
}

// The fingerprint is bound to the key and to the vault, and is not the
// key's check value: it never passes for the current key.
TEST(VaultRetiredKeys, TheFingerprintNamesOneKeyOfOneVault) {
  VaultId vault{};
  vault.fill(0xA1);
  VaultId other_vault{};
  other_vault.fill(0xA2);
  const KeyFingerprint f = retired_key_fingerprint(key_of(7), vault);
  EXPECT_EQ(f, retired_key_fingerprint(key_of(7), vault));
  EXPECT_NE(f, retired_key_fingerprint(key_of(8), vault));
  EXPECT_NE(f, retired_key_fingerprint(key_of(7), other_vault));
  EXPECT_NE(f, master_key_check(key_of(7)));

  VaultRecord record = pin_record();
  record.vault_id = vault;
  record.retired_keys = {f};
  EXPECT_TRUE(is_retired_key(record, key_of(7)));
  EXPECT_FALSE(is_retired_key(record, key_of(8)));
  record.vault_id = other_vault;
  EXPECT_FALSE(is_retired_key(record, key_of(7))) << "a fingerprint of another vault";
}

TEST(VaultRetiredKeys, ARekeyingKeepsTheSixteenLatestOnce) {
  VaultRecord record = pin_record();
  for (std::uint8_t i = 1; i <= 20; ++i) retire_key(record, fingerprint_of(i), fingerprint_of(0));
  ASSERT_EQ(record.retired_keys.size(), kMaxRetiredKeys);
  EXPECT_EQ(kMaxRetiredKeys, 16u);
  EXPECT_EQ(record.retired_keys.front(), fingerprint_of(5)) << "the four oldest went";
  EXPECT_EQ(record.retired_keys.back(), fingerprint_of(20));

  // A key retired again moves to the end; the key that becomes current
  // leaves the list.
  retire_key(record, fingerprint_of(9), fingerprint_of(12));
  EXPECT_EQ(record.retired_keys.size(), 15u);
  EXPECT_EQ(record.retired_keys.back(), fingerprint_of(9));
  EXPECT_EQ(std::count(record.retired_keys.begin(), record.retired_keys.end(), fingerprint_of(9)),
            1);
  EXPECT_EQ(std::count(record.retired_keys.begin(), record.retired_keys.end(), fingerprint_of(12)),
            0);
  // The bound holds in the stored form: 148 + 2 + 16 × 32 bytes at most.
  for (std::uint8_t i = 30; i < 40; ++i) retire_key(record, fingerprint_of(i), fingerprint_of(0));
  EXPECT_EQ(encode_vault_record(record).size(), 148u + 2 + 16 * 32);
}

}  // namespace
}  // namespace tavrel::core::vault
