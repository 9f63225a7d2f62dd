#include "crypto/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "byte_hex.h"

namespace crypto {
namespace {

using test::bytes_of;
using test::to_hex;

// FIPS 180-4 example messages.
TEST(Sha256Test, MatchesTheStandardExamples) {
  const std::pair<std::string, std::string_view> kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& [text, digest] : kCases) {
    EXPECT_EQ(to_hex(sha256(bytes_of(text))), digest) << text;
  }
}

TEST(Sha256Test, IncrementalEqualsOneShotWhateverTheSplit) {
  // One million 'a', fed in uneven pieces that straddle the 64-byte blocks.
  const std::vector<std::uint8_t> million(1000000, 'a');
  Sha256 hasher;
  std::size_t at = 0;
  for (std::size_t piece = 1; at < million.size(); piece = piece * 3 % 1000 + 1) {
    const std::size_t n = std::min(piece, million.size() - at);
    hasher.update(std::span(million).subspan(at, n));
    at += n;
  }
  EXPECT_EQ(to_hex(hasher.finish()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_EQ(to_hex(sha256(million)),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace crypto
