#include "foundation/vault/vault_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tavrel::core::vault {
namespace {

KeySlot slot_of(SlotKind kind, std::uint8_t fill) {
  KeySlot slot;
  slot.kind = kind;
  slot.slot_id.fill(fill);
  slot.memory_kib = 65536;
  slot.passes = 3;
  slot.lanes = 1;
  slot.sealed_key.assign(73, static_cast<std::uint8_t>(fill + 1));
  return slot;
}

VaultRecord pin_record() {
  VaultRecord record;
  record.vault_id.fill(0xA1);
  record.key_check.fill(0xC4);
  record.slots.push_back(slot_of(SlotKind::Pin, 0x51));
  return record;
}

const VaultError kCorrupted(VaultError::Kind::kCorruptedRecord);

TEST(VaultRecord, NewRecordHasTheStoredLayout) {
  const std::vector<std::uint8_t> bytes = encode_vault_record(pin_record());
  ASSERT_EQ(bytes.size(), 148u);
  std::vector<std::uint8_t> expected{1};
  expected.insert(expected.end(), 16, 0xA1);
  expected.insert(expected.end(), 32, 0xC4);
  expected.push_back(1);  // one slot
  expected.push_back(0);  // Pin
  expected.insert(expected.end(), 16, 0x51);
  expected.insert(expected.end(), {0x80, 0x80, 0x04, 0x03, 0x01, 73});
  expected.insert(expected.end(), 73, 0x52);
  expected.push_back(0);  // failed_attempts
  expected.push_back(0);  // no locked_until
  EXPECT_EQ(bytes, expected);

  VaultRecord both = pin_record();
  both.slots.push_back(slot_of(SlotKind::Biometric, 0x61));
  EXPECT_EQ(encode_vault_record(both).size(), 244u);
}

TEST(VaultRecord, RoundTripsEveryField) {
  const std::int64_t lock_ends[] = {0, 1, -1, 1'800'000'030, INT64_MIN, INT64_MAX};
  for (const std::int64_t until : lock_ends) {
    VaultRecord record = pin_record();
    record.slots.insert(record.slots.begin(), slot_of(SlotKind::Biometric, 7));
    record.slots[0].memory_kib = 0xFFFFFFFF;
    record.slots[0].lanes = 0;
    record.failed_attempts = 0xFFFFFFFF;
    record.locked_until = until;
    auto back = decode_vault_record(encode_vault_record(record));
    ASSERT_TRUE(back) << until;
    EXPECT_EQ(*back, record) << until;
  }
}

TEST(VaultRecord, KeepsAnyVersionByteAndIgnoresTrailingBytes) {
  std::vector<std::uint8_t> bytes = encode_vault_record(pin_record());
  bytes[0] = 7;
  bytes.insert(bytes.end(), {0xEE, 0xFF, 0x00});
  auto record = decode_vault_record(bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->version, 7);
  record->failed_attempts = 1;
  const std::vector<std::uint8_t> again = encode_vault_record(*record);
  EXPECT_EQ(again.size(), 148u) << "trailing bytes are dropped";
  EXPECT_EQ(again[0], 7);
}

TEST(VaultRecord, EveryTruncationIsCorrupted) {
  VaultRecord record = pin_record();
  record.locked_until = 1'800'000'000;
  const std::vector<std::uint8_t> bytes = encode_vault_record(record);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto decoded = decode_vault_record(std::span(bytes.data(), n));
    ASSERT_FALSE(decoded) << n << " bytes";
    EXPECT_EQ(decoded.error(), kCorrupted);
  }
}

TEST(VaultRecord, DamagedFieldsAreCorrupted) {
  const std::vector<std::uint8_t> good = encode_vault_record(pin_record());
  constexpr std::size_t kKind = 50, kMemory = 67, kLength = 72, kFailed = 146, kOption = 147;
  // Each case replaces good[at, at + erase) by `with`.
  const struct {
    const char* name;
    std::size_t at;
    std::size_t erase;
    std::vector<std::uint8_t> with;
  } cases[] = {
      {"slot kind 2", kKind, 1, {2}},
      {"slot kind 1 written long then 2", kKind, 1, {0x82, 0x00}},
      {"option byte 2", kOption, 1, {2}},
      {"memory in six bytes", kMemory, 3, {0x80, 0x80, 0x84, 0x80, 0x80, 0x00}},
      {"memory with a fifth byte above 15", kMemory, 3, {0xFF, 0xFF, 0xFF, 0xFF, 0x10}},
      {"failed attempts with a fifth byte above 15", kFailed, 1, {0x80, 0x80, 0x80, 0x80, 0x10}},
      {"sealed key longer than the input", kLength, 1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x20}},
      {"sealed key length over 64 bits",
       kLength,
       1,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}},
      {"slot count of 2^60", 49, 1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x10}},
      {"locked_until over 64 bits",
       kOption,
       1,
       {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}},
      {"16 bytes", 16, good.size() - 16, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(c.at),
                bytes.begin() + static_cast<std::ptrdiff_t>(c.at + c.erase));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(c.at), c.with.begin(), c.with.end());
    auto decoded = decode_vault_record(bytes);
    ASSERT_FALSE(decoded) << c.name;
    EXPECT_EQ(decoded.error(), kCorrupted) << c.name;
  }
  // The longest accepted forms of the same values still load.
  std::vector<std::uint8_t> long_form = good;
  long_form.erase(long_form.begin() + kFailed);
  long_form.insert(long_form.begin() + kFailed, {0x80, 0x80, 0x80, 0x80, 0x00});
  auto loaded = decode_vault_record(long_form);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, pin_record());
}

TEST(VaultRecord, RandomDamageNeverCrashes) {
  VaultRecord record = pin_record();
  record.slots.push_back(slot_of(SlotKind::Biometric, 3));
  record.locked_until = 42;
  const std::vector<std::uint8_t> good = encode_vault_record(record);
  std::mt19937 random(1234);
  for (int round = 0; round < 5000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f)
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    bytes.resize(random() % (bytes.size() + 1));
    auto decoded = decode_vault_record(bytes);
    if (decoded) {
      EXPECT_LE(encode_vault_record(*decoded).size(), bytes.size());
    }
  }
}

}  // namespace
}  // namespace tavrel::core::vault
