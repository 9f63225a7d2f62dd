// Compares our BLAKE3 with @noble/hashes on random inputs, keys, contexts
// and output lengths, through tests/oracle/blake3.mjs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "crypto/blake3.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

std::string to_hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const auto b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

struct Request {
  std::string mode;
  Bytes input;
  Bytes key;
  std::string context;
  std::size_t out_len;
};

// Runs the oracle script over `requests`; returns its hex outputs.
std::vector<std::string> run_oracle(const std::vector<Request>& requests, const fs::path& dir) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& r = requests[i];
    const fs::path input = dir / ("input" + std::to_string(i));
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(r.input.data()),
               static_cast<std::streamsize>(r.input.size()));
    list.push_back({{"mode", r.mode},
                    {"input", input.string()},
                    {"out_len", r.out_len},
                    {"key", to_hex(r.key)},
                    {"context", r.context}});
  }
  const fs::path requests_path = dir / "requests.json";
  std::ofstream(requests_path) << list.dump();
  const std::string command = "node '" TAVREL_SOURCE_DIR "/libs/crypto/tests/oracle/blake3.mjs' '" +
                              std::string(TAVREL_NODE_MODULES) + "' '" + requests_path.string() +
                              "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  if (pclose(pipe) != 0) return {};
  const auto json = nlohmann::json::parse(output, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) return {};
  return json.get<std::vector<std::string>>();
}

Bytes ours(const Request& r) {
  Bytes out(r.out_len);
  if (r.mode == "keyed_hash") {
    crypto::blake3_keyed_hash(std::span<const std::uint8_t, 32>(r.key.data(), 32), r.input, out);
  } else if (r.mode == "derive_key") {
    crypto::blake3_derive_key(r.context, r.input, out);
  } else {
    crypto::blake3_hash(r.input, out);
  }
  return out;
}

TEST(Blake3Oracle, AgreesWithNobleHashesOnRandomInputs) {
  std::mt19937 rng(20261215);
  auto random_bytes = [&](std::size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
  };
  // Lengths around the chunk and subtree edges, and past 1 MiB.
  const std::size_t lengths[] = {1, 1025, 64 * 1024 + 1, (1 << 20) + 4097, 3 * (1 << 20) + 5};
  const std::size_t out_lens[] = {32, 1, 200, 1000, 64};
  std::vector<Request> requests;
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    for (const char* mode : {"hash", "keyed_hash", "derive_key"}) {
      std::string context = "tavrel oracle context ";
      for (int c = 0; c < 10; ++c) context += static_cast<char>('a' + rng() % 26);
      requests.push_back({mode, random_bytes(lengths[i]), random_bytes(32), context, out_lens[i]});
    }
  }
  // A fresh folder per run: the seeded generator would give every run the same name.
  const fs::path dir =
      fs::temp_directory_path() / ("blake3_oracle_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const auto expected = run_oracle(requests, dir);
  fs::remove_all(dir);
  ASSERT_EQ(expected.size(), requests.size()) << "the node oracle did not run";
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(testing::Message()
                 << requests[i].mode << " of " << requests[i].input.size() << " bytes");
    EXPECT_EQ(to_hex(ours(requests[i])), expected[i]);
  }
}

}  // namespace
