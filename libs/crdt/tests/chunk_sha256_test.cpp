// The chunk hash on each engine the processor offers, against published
// SHA-256 digests and against each other, and the choice of engine from
// the processor's feature bits.
#include "chunk_sha256.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace crdt {
namespace {

std::vector<Sha256Engine> engines() {
  std::vector<Sha256Engine> all{Sha256Engine::kPortable};
  if (chunk_sha256_engine() == Sha256Engine::kInstructions)
    all.push_back(Sha256Engine::kInstructions);
  return all;
}

std::string hex(const ChangeHash& h) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (const std::uint8_t b : h) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// FIPS 180-4 examples and the usual extra lengths, each split between head
// and body at several points (a chunk's head is its type and length).
TEST(ChunkSha256, EveryEngineGivesThePublishedDigests) {
  const std::string million(1000000, 'a');
  const struct {
    std::string_view message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opq"
       "rsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Sha256Engine engine : engines()) {
    for (const auto& c : cases) {
      const auto all = bytes(c.message);
      for (const std::size_t cut : {0, 1, 3, 11, 55, 56, 63, 64, 65, 120}) {
        if (cut > all.size()) continue;
        EXPECT_EQ(hex(chunk_sha256_on(engine, all.first(cut), all.subspan(cut))), c.digest)
            << "engine " << static_cast<int>(engine) << " length " << all.size() << " cut " << cut;
      }
    }
  }
}

// Every length of head and body around the block boundaries, and a large
// body, on the instructions against the portable hash.
TEST(ChunkSha256, TheEnginesAgreeForEveryLengthAroundTheBlocks) {
  if (chunk_sha256_engine() != Sha256Engine::kInstructions)
    GTEST_SKIP() << "no SHA instructions on this processor";
  std::mt19937 random(7);
  std::vector<std::uint8_t> data(300 + 2 * 1024 * 1024);
  for (auto& b : data) b = static_cast<std::uint8_t>(random());
  const std::span<const std::uint8_t> all(data);
  for (const std::size_t head : {0, 1, 2, 5, 11, 55, 56, 63, 64, 65, 130}) {
    for (std::size_t body = 0; body <= 300; ++body) {
      const auto h = all.first(head), b = all.subspan(200, body);
      ASSERT_EQ(chunk_sha256_on(Sha256Engine::kInstructions, h, b),
                chunk_sha256_on(Sha256Engine::kPortable, h, b))
          << "head " << head << " body " << body;
    }
    const auto h = all.first(head), b = all.subspan(200);
    EXPECT_EQ(chunk_sha256_on(Sha256Engine::kInstructions, h, b),
              chunk_sha256_on(Sha256Engine::kPortable, h, b))
        << "head " << head;
  }
  EXPECT_EQ(chunk_sha256(all.first(5), all.subspan(5)),
            chunk_sha256_on(Sha256Engine::kPortable, all.first(5), all.subspan(5)));
}

TEST(ChunkSha256, TakesTheInstructionsOnlyWhenEveryNeededFeatureIsThere) {
  constexpr std::uint32_t kSsse3 = 1u << 9, kSse41 = 1u << 19, kSha = 1u << 29;
  const struct {
    CpuidFeatures cpu;
    bool usable;
  } cases[] = {
      {{7, kSsse3 | kSse41, kSha}, true},
      {{0x20, 0xffffffff, 0xffffffff}, true},
      {{7, kSsse3 | kSse41, ~kSha}, false},
      {{7, kSse41, kSha}, false},
      {{7, kSsse3, kSha}, false},
      // Leaf 7 absent: whatever its register held means nothing.
      {{6, kSsse3 | kSse41, kSha}, false},
      {{0, 0, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sha_instructions_usable(c.cpu), c.usable)
        << c.cpu.max_leaf << " " << c.cpu.leaf1_ecx << " " << c.cpu.leaf7_ebx;
}

}  // namespace
}  // namespace crdt
