#include "crypto/blake3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "../src/blake3_kernel.h"

namespace crypto::blake3_detail {
// Names the kernel in test names and listings.
void PrintTo(Backend backend, std::ostream* os) {
  switch (backend) {
    case Backend::kPortable:
      *os << "Portable";
      break;
    case Backend::kSse41:
      *os << "Sse41";
      break;
    case Backend::kAvx2:
      *os << "Avx2";
      break;
  }
}
}  // namespace crypto::blake3_detail

namespace {

using Bytes = std::vector<std::uint8_t>;
using crypto::Blake3;
using crypto::blake3_detail::Backend;

Bytes from_hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The input of the official vectors: 0, 1, ..., 250 repeated.
Bytes vector_input(std::size_t length) {
  Bytes input(length);
  for (std::size_t i = 0; i < length; ++i) input[i] = static_cast<std::uint8_t>(i % 251);
  return input;
}

Bytes random_bytes(std::size_t length, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(length);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

enum class Mode { kHash, kKeyed, kDeriveKey };

struct Case {
  std::size_t input_len;
  Bytes expected[3];  // by Mode
};

struct Vectors {
  Bytes key;
  std::string context;
  std::vector<Case> cases;
};

const Vectors& vectors() {
  static const Vectors loaded = [] {
    Vectors v;
    std::ifstream file(TAVREL_SHARED_DIR "/vectors/blake3.json");
    EXPECT_TRUE(file) << "cannot open the BLAKE3 vectors";
    const auto json = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    EXPECT_FALSE(json.is_discarded()) << "the BLAKE3 vectors are not JSON";
    if (json.is_discarded()) return v;
    v.key = bytes_of(json.at("key").get<std::string>());
    v.context = json.at("context_string").get<std::string>();
    for (const auto& c : json.at("cases")) {
      v.cases.push_back(Case{c.at("input_len").get<std::size_t>(),
                             {from_hex(c.at("hash").get<std::string>()),
                              from_hex(c.at("keyed_hash").get<std::string>()),
                              from_hex(c.at("derive_key").get<std::string>())}});
    }
    return v;
  }();
  return loaded;
}

Blake3 make_hasher(Mode mode) {
  const auto& v = vectors();
  switch (mode) {
    case Mode::kKeyed:
      return Blake3::keyed(std::span<const std::uint8_t, 32>(v.key.data(), 32));
    case Mode::kDeriveKey:
      return Blake3::derive_key(v.context);
    case Mode::kHash:
      break;
  }
  return Blake3();
}

Bytes one_shot(Mode mode, const Bytes& input, std::size_t out_len) {
  const auto& v = vectors();
  Bytes out(out_len);
  switch (mode) {
    case Mode::kHash:
      crypto::blake3_hash(input, out);
      break;
    case Mode::kKeyed:
      crypto::blake3_keyed_hash(std::span<const std::uint8_t, 32>(v.key.data(), 32), input, out);
      break;
    case Mode::kDeriveKey:
      crypto::blake3_derive_key(v.context, input, out);
      break;
  }
  return out;
}

// Feeds `input` in pieces of `piece` bytes.
Bytes incremental(Mode mode, const Bytes& input, std::size_t piece, std::size_t out_len) {
  Blake3 hasher = make_hasher(mode);
  for (std::size_t at = 0; at < input.size(); at += piece) {
    hasher.update(std::span(input).subspan(at, std::min(piece, input.size() - at)));
  }
  Bytes out(out_len);
  hasher.finalize(out);
  return out;
}

constexpr Mode kModes[] = {Mode::kHash, Mode::kKeyed, Mode::kDeriveKey};
constexpr const char* kModeNames[] = {"hash", "keyed_hash", "derive_key"};

// Every test runs once per kernel this CPU supports, so that each SIMD path
// is held to the same vectors as the portable one.
class Blake3Test : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (!crypto::blake3_detail::backend_supported(GetParam())) {
      GTEST_SKIP() << "this CPU cannot run the kernel";
    }
    ASSERT_TRUE(crypto::blake3_detail::select_backend(GetParam()));
    ASSERT_FALSE(vectors().cases.empty());
  }
};

TEST_P(Blake3Test, MatchesEveryOfficialVectorInAllModes) {
  for (const auto& c : vectors().cases) {
    const Bytes input = vector_input(c.input_len);
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(testing::Message() << kModeNames[m] << " of " << c.input_len << " bytes");
      const Bytes& expected = c.expected[m];
      ASSERT_EQ(expected.size(), 131u);
      EXPECT_EQ(one_shot(kModes[m], input, expected.size()), expected);
      // The default output is the first 32 bytes of the extended one.
      EXPECT_EQ(one_shot(kModes[m], input, 32), Bytes(expected.begin(), expected.begin() + 32));
    }
  }
}

TEST_P(Blake3Test, IncrementalUpdatesAtAwkwardSplitsMatchTheVectors) {
  for (const std::size_t piece : {1u, 63u, 64u, 65u, 1023u, 1024u, 1025u}) {
    for (const auto& c : vectors().cases) {
      const Bytes input = vector_input(c.input_len);
      for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(testing::Message()
                     << kModeNames[m] << " of " << c.input_len << " bytes in pieces of " << piece);
        EXPECT_EQ(incremental(kModes[m], input, piece, 131), c.expected[m]);
      }
    }
  }
}

TEST_P(Blake3Test, IrregularPiecesOfALargeInputMatchOneShot) {
  // Enough chunks for several whole subtrees, then an odd tail, so that
  // buffered chunks, whole-chunk runs and stack merges interleave.
  const Bytes input = random_bytes(300 * 1024 + 777, 7);
  const std::size_t pieces[] = {1, 1025, 63, 4096, 65, 1023, 64, 70000, 1024, 3, 131072};
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(kModeNames[m]);
    Blake3 hasher = make_hasher(kModes[m]);
    std::size_t at = 0;
    for (std::size_t i = 0; at < input.size(); ++i) {
      const std::size_t n = std::min(pieces[i % std::size(pieces)], input.size() - at);
      hasher.update(std::span(input).subspan(at, n));
      at += n;
    }
    Bytes out(200);
    hasher.finalize(out);
    EXPECT_EQ(out, one_shot(kModes[m], input, 200));
  }
}

TEST_P(Blake3Test, FinalizeLeavesTheHasherUsable) {
  const Bytes input = vector_input(3000);
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(kModeNames[m]);
    Blake3 hasher = make_hasher(kModes[m]);
    hasher.update(std::span(input).first(1024));
    Bytes early(32);
    hasher.finalize(early);
    EXPECT_EQ(early, one_shot(kModes[m], Bytes(input.begin(), input.begin() + 1024), 32));
    hasher.update(std::span(input).subspan(1024));
    Bytes out(131);
    hasher.finalize(out);
    EXPECT_EQ(out, one_shot(kModes[m], input, 131));
  }
}

TEST_P(Blake3Test, SeekingReadsTheSameOutputAsOneLongRead) {
  const auto& c = vectors().cases.back();
  const Bytes input = vector_input(c.input_len);
  Blake3 hasher = make_hasher(Mode::kKeyed);
  hasher.update(input);
  Bytes long_output(64 * 40);
  hasher.finalize(long_output);
  EXPECT_EQ(Bytes(long_output.begin(), long_output.begin() + 131), c.expected[1]);
  for (const std::size_t position : {0u, 1u, 63u, 64u, 65u, 100u, 1000u, 2000u}) {
    for (const std::size_t length : {0u, 1u, 64u, 131u}) {
      SCOPED_TRACE(testing::Message() << length << " bytes at " << position);
      Bytes out(length);
      hasher.finalize_seek(position, out);
      EXPECT_EQ(out,
                Bytes(long_output.begin() + position, long_output.begin() + position + length));
    }
  }
}

TEST_P(Blake3Test, KernelMatchesPortableOnEveryLaneCountAndCounterCarry) {
  namespace detail = crypto::blake3_detail;
  const Bytes data = random_bytes(17 * 1024, 3);
  std::uint32_t key[8];
  for (int i = 0; i < 8; ++i) key[i] = 0x01020304u * static_cast<std::uint32_t>(i + 1);
  const std::uint8_t* inputs[17];
  for (std::size_t i = 0; i < 17; ++i) inputs[i] = data.data() + i * 1024;
  const detail::HashManyFn kernel = detail::active_hash_many();
  // Counters whose low word wraps inside a group of lanes.
  for (const std::uint64_t counter : {std::uint64_t{0}, std::uint64_t{0xFFFFFFFD}}) {
    for (const bool increment : {true, false}) {
      for (const std::size_t blocks : {std::size_t{1}, std::size_t{16}}) {
        for (std::size_t count = 1; count <= 17; ++count) {
          SCOPED_TRACE(testing::Message() << count << " inputs of " << blocks << " blocks from "
                                          << counter << (increment ? " counting" : ""));
          Bytes expected(count * 32), actual(count * 32);
          detail::hash_many_portable(inputs, count, blocks, key, counter, increment,
                                     detail::kKeyedHash, detail::kChunkStart, detail::kChunkEnd,
                                     expected.data());
          kernel(inputs, count, blocks, key, counter, increment, detail::kKeyedHash,
                 detail::kChunkStart, detail::kChunkEnd, actual.data());
          ASSERT_EQ(actual, expected);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Blake3Test,
                         testing::Values(Backend::kPortable, Backend::kSse41, Backend::kAvx2),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return testing::PrintToString(info.param);
                         });

TEST(Blake3, ResetAndMoveKeepTheModeAndKey) {
  const auto& c = vectors().cases[5];
  const Bytes input = vector_input(c.input_len);
  Blake3 hasher = make_hasher(Mode::kDeriveKey);
  hasher.update(random_bytes(5000, 1));
  hasher.reset();
  hasher.update(std::span(input).first(input.size() / 2));
  Blake3 moved(std::move(hasher));
  moved.update(std::span(input).subspan(input.size() / 2));
  Blake3 assigned;
  assigned = std::move(moved);
  Bytes out(131);
  assigned.finalize(out);
  EXPECT_EQ(out, c.expected[2]);
}

}  // namespace
