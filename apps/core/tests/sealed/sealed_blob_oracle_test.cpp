// Sealed blobs against an independent implementation (@noble/ciphers run by
// node): ours open there, theirs open here, and a damaged blob fails on both.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../storage_fixture.h"
#include "crypto/random.h"
#include "foundation/storage/sealed_blob.h"
#include "foundation/storage/storage_key.h"

namespace tavrel::core {
namespace {

std::string to_hex(ByteView bytes) {
  return bytes.empty() ? "-" : testing::hex(bytes.data(), static_cast<int>(bytes.size()));
}

Bytes from_hex(const std::string& text) {
  Bytes out;
  if (text == "-") return out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Runs the node oracle on `requests`, one answer line per request.
std::vector<std::string> ask_oracle(const std::vector<std::string>& requests) {
  testing::TempDir dir;
  const auto path = dir.path() / "requests.txt";
  {
    std::ofstream file(path);
    for (const std::string& request : requests) file << request << '\n';
  }
  const std::string command = std::string(TAVREL_NODE_PROGRAM) +
                              " '" TAVREL_SOURCE_DIR
                              "/apps/core/tests/oracle/sealed_blob.mjs' '" TAVREL_NODE_MODULES
                              "' '" +
                              path.string() + "'";
  std::vector<std::string> answers;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return answers;
  std::string output;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  return answers;
}

Bytes random_bytes(std::size_t n) {
  Bytes out(n);
  EXPECT_TRUE(::crypto::fill_random(out));
  return out;
}

TEST(SealedBlobOracleTest, BlobsOpenBothWays) {
  const Bytes key = random_bytes(32);
  const std::span<const std::uint8_t, 32> key_span(key.data(), 32);
  struct Case {
    Bytes plaintext;
    std::string ad;
  };
  const std::vector<Case> cases = {
      {{}, "settings/sync.identity"},
      {{0x00}, ""},
      {random_bytes(15), "documents/procedure_log.entries"},
      {random_bytes(64), "document_chunks/system/10"},
      {random_bytes(1000), "vault/slot/Pin/0123456789abcdef"},
  };
  std::vector<std::string> requests;
  std::vector<Bytes> ours;
  std::vector<Bytes> nonces;
  for (const Case& c : cases) {
    auto blob = seal_blob(key_span, c.plaintext, text_bytes(c.ad));
    ASSERT_TRUE(blob);
    ours.push_back(*blob);
    requests.push_back("open " + to_hex(key) + " " + to_hex(*blob) + " " +
                       to_hex(text_bytes(c.ad)));
    Bytes damaged = *blob;
    damaged.back() ^= 0x80;
    requests.push_back("open " + to_hex(key) + " " + to_hex(damaged) + " " +
                       to_hex(text_bytes(c.ad)));
    nonces.push_back(random_bytes(24));
    requests.push_back("seal " + to_hex(key) + " " + to_hex(nonces.back()) + " " +
                       to_hex(c.plaintext) + " " + to_hex(text_bytes(c.ad)));
  }
  const Bytes master = random_bytes(32);
  requests.push_back("derive " + to_hex(text_bytes(kStorageKeyContext)) + " " + to_hex(master));

  const std::vector<std::string> answers = ask_oracle(requests);
  ASSERT_EQ(answers.size(), requests.size()) << "the node oracle did not run";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].ad);
    EXPECT_EQ(from_hex(answers[3 * i]), cases[i].plaintext) << "ours opens there";
    EXPECT_EQ(answers[3 * i + 1], "FAIL") << "a damaged blob fails there";
    const Bytes theirs = from_hex(answers[3 * i + 2]);
    ASSERT_EQ(theirs.size(), cases[i].plaintext.size() + 41);
    EXPECT_EQ(Bytes(theirs.begin() + 1, theirs.begin() + 25), nonces[i]);
    auto opened = open_sealed_blob(key_span, theirs, text_bytes(cases[i].ad));
    ASSERT_TRUE(opened) << "theirs opens here";
    EXPECT_EQ(*opened, cases[i].plaintext);
  }
  // The storage key is BLAKE3's key derivation under its context text.
  const StorageKey derived =
      derive_storage_key(std::span<const std::uint8_t, 32>(master.data(), 32));
  EXPECT_EQ(to_hex(derived.span()), answers.back());
}

}  // namespace
}  // namespace tavrel::core
