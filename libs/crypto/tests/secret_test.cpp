#include "crypto/secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace crypto {
namespace {

bool all_zero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Records, for each wipe, its address, size and whether the bytes were zero
// at that moment (before the memory is freed).
struct WipeLog {
  struct Entry {
    const std::uint8_t* address;
    std::size_t size;
    bool zero;
  };
  std::mutex mutex;
  std::vector<Entry> entries;

  static void record(std::span<const std::uint8_t> wiped, void* self) {
    auto* log = static_cast<WipeLog*>(self);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->entries.push_back({wiped.data(), wiped.size(), all_zero(wiped)});
  }
  bool saw_zeroed(const std::uint8_t* address, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.address == address && e.size == size && e.zero;
    });
  }
};

const std::array<std::uint8_t, 4> kKey = {0xde, 0xad, 0xbe, 0xef};

TEST(SecretBytesTest, DestructionZeroesTheStorage) {
  // The object lives in a test-owned buffer, so its bytes can be read after
  // the destructor ran without touching freed memory.
  alignas(SecretBytes<4>) std::uint8_t storage[sizeof(SecretBytes<4>)];
  auto* secret = new (storage) SecretBytes<4>(kKey);
  ASSERT_EQ(std::vector<std::uint8_t>(secret->data(), secret->data() + 4),
            std::vector<std::uint8_t>(kKey.begin(), kKey.end()));
  secret->~SecretBytes<4>();
  EXPECT_TRUE(all_zero(std::span<const std::uint8_t>(storage, sizeof(storage))));
}

TEST(SecretBytesTest, MoveCarriesTheBytesAndZeroesTheSource) {
  SecretBytes<4> source(kKey);
  SecretBytes<4> moved(std::move(source));
  EXPECT_TRUE(std::equal(kKey.begin(), kKey.end(), moved.data()));
  EXPECT_TRUE(all_zero(source.span()));  // NOLINT(bugprone-use-after-move): the point

  SecretBytes<4> assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(std::equal(kKey.begin(), kKey.end(), assigned.data()));
  EXPECT_TRUE(all_zero(moved.span()));  // NOLINT(bugprone-use-after-move)

  SecretBytes<4> copy = assigned.clone();
  EXPECT_TRUE(std::equal(kKey.begin(), kKey.end(), copy.data()));
  static_assert(!std::is_copy_constructible_v<SecretBytes<4>>);
  static_assert(!std::is_copy_assignable_v<SecretBytes<4>>);
}

TEST(SecretBufferTest, ReleaseZeroesTheHeapBlockBeforeFreeingIt) {
  WipeLog log;
  ScopedWipeObserver observer(&WipeLog::record, &log);
  const std::uint8_t* address = nullptr;
  {
    SecretBuffer secret(kKey);
    address = secret.data();
    ASSERT_TRUE(std::equal(kKey.begin(), kKey.end(), secret.data()));
  }
  EXPECT_TRUE(log.saw_zeroed(address, kKey.size()));
}

TEST(SecretBufferTest, MoveAndAssignmentLeaveNoCopyBehind) {
  WipeLog log;
  ScopedWipeObserver observer(&WipeLog::record, &log);
  SecretBuffer first(kKey);
  const std::uint8_t* first_block = first.data();
  SecretBuffer second(std::move(first));
  EXPECT_EQ(second.data(), first_block);  // the block moved, nothing was copied
  EXPECT_TRUE(first.empty());             // NOLINT(bugprone-use-after-move)

  SecretBuffer third(std::vector<std::uint8_t>{1, 2, 3});
  const std::uint8_t* third_block = third.data();
  third = std::move(second);  // the old contents of `third` are wiped first
  EXPECT_TRUE(log.saw_zeroed(third_block, 3));
  EXPECT_EQ(third.data(), first_block);

  third.reset();
  EXPECT_TRUE(log.saw_zeroed(first_block, kKey.size()));
  EXPECT_TRUE(third.empty());
  static_assert(!std::is_copy_constructible_v<SecretBuffer>);
}

TEST(WipeTest, ZeroesExactlyTheGivenBytes) {
  std::array<std::uint8_t, 6> bytes = {1, 2, 3, 4, 5, 6};
  wipe(std::span<std::uint8_t>(bytes).subspan(1, 4));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{1, 0, 0, 0, 0, 6}));
  wipe({});  // an empty span is allowed
}

}  // namespace
}  // namespace crypto
