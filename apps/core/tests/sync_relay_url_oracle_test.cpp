// The relay address check and the pairing text against the web's own URL
// parser (Node's URL and URLSearchParams) on generated addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/sync/pairing_text.h"
#include "foundation/sync/relay_url.h"
#include "storage_fixture.h"

namespace tavrel::core {
namespace {

// Compares the relay address check and the pairing text with the answers of a Node script. Each
// test writes one JSON value per line to a temporary file, runs the script on it and pairs answers
// with inputs by position, so the counts must match before anything is compared. Only the quote,
// the backslash and the tab are escaped, which is enough for the inputs built here: they hold no
// line break, which would split a request in two, and UTF-8 bytes pass through unchanged.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::vector<std::string> ask_oracle(const std::vector<std::string>& lines) {
  // Lives until the function returns, so the request file is still there while the script runs.
  testing::TempDir dir;
  const auto path = dir.path() / "requests.txt";
  {
    // The inner scope closes the stream, which writes out its buffer before the script opens the
    // file.
    std::ofstream file(path);
    for (const auto& line : lines) file << line << '\n';
  }
  const std::string command = std::string(TAVREL_NODE_PROGRAM) +
                              " '" TAVREL_SOURCE_DIR "/apps/core/tests/oracle/relay_url.mjs' '" +
                              path.string() + "'";
  std::vector<std::string> answers;
  FILE* pipe = popen(command.c_str(), "r");
  // No process gives an empty list, which the size check in the tests then reports.
  if (pipe == nullptr) return answers;
  std::string output;
  // A line longer than the buffer arrives in pieces, so the output is joined first and split into
  // lines afterwards.
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) answers.push_back(line);
  return answers;
}

// Gives the three kinds of answer the script prints: the normalised address, "insecure" or
// "invalid". Every problem other than kInsecure counts as invalid.
std::string ours(std::string_view address) {
  auto checked = check_relay_url(address);
  if (checked) return *checked;
  return checked.error() == RelayUrlProblem::kInsecure ? "insecure" : "invalid";
}

// Addresses put together from pieces of every kind the check meets.
std::vector<std::string> generated_addresses(std::size_t count) {
  // Repeated entries set the odds: two of nine picks have no scheme, and four of nine in the next
  // list have no user part.
  const std::vector<std::string> schemes = {"",         "",       "ws://",   "wss://", "http://",
                                            "https://", "WSS://", "Http://", "ftp://"};
  const std::vector<std::string> users = {"", "", "", "", "user@", ":pw@", "@", ":@", "a:b@"};
  const std::vector<std::string> hosts = {
      "10.0.0.5",
      "127.0.0.1",
      "192.168.1.10",
      "172.16.0.1",
      "172.31.255.255",
      "172.32.0.1",
      "169.254.3.4",
      "203.0.113.5",
      "8.8.8.8",
      "0x7f.1",
      "010.0.0.1",
      "10.1",
      "4294967295",
      "256.0.0.1",
      "[::1]",
      "[fd00::1]",
      "[fe80::1]",
      "[FE80:0:0:0:0:0:0:1]",
      "[::ffff:192.168.1.1]",
      "[2001:db8::1]",
      "[2001:db8:0:0:1:0:0:1]",
      "[0:0:1::]",
      "localhost",
      "LocalHost",
      "printer.local",
      "Printer.LOCAL",
      "dev.localhost",
      "relay.example.com",
      "Relay.Example.COM",
      "b\xC3\xBC"
      "cher.example",
      "xn--bcher-kva.example",
      "fa\xC3\x9F.local",
      "\xC3\x89"
      "COLE.local",
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD1\x80\xD1\x84",
      "ex%41mple.com",
      "a..b",
      "localhost.",
      "local",
      "x-.example"};
  // Covers the default ports, which normalising drops, a leading zero, an empty port, and the
  // largest port with the first one beyond it.
  const std::vector<std::string> ports = {"",      "",       "",       ":80", ":443", ":9000",
                                          ":0443", ":65535", ":65536", ":",   ":21"};
  const std::vector<std::string> paths = {
      "",      "",         "/",          "/relay",       "/a/./b/../c",
      "/x/..", "/%7Euser", "/caf%C3%A9", "/caf\xC3\xA9", "//a",
      "/a b",  "/%2e%2E/x"};
  const std::vector<std::string> suffixes = {"", "", "", "", "?x=1", "#a", "?", "#"};
  const std::vector<std::string> spaces = {"", "", "", " ", "  ", "\t"};
  // A fixed seed repeats the same addresses on every run of one build, so a failure can be
  // reproduced.
  std::mt19937 random(20261215);
  auto pick = [&](const std::vector<std::string>& from) {
    // Both bounds are inclusive, and an empty list would wrap the upper one, so each list needs at
    // least one entry.
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    // C++ leaves open in which order these calls run, so another compiler may build different
    // addresses from the same seed.
    out.push_back(pick(spaces) + pick(schemes) + pick(users) + pick(hosts) + pick(ports) +
                  pick(paths) + pick(suffixes) + pick(spaces));
  }
  return out;
}

TEST(RelayUrlOracleTest, CheckAgreesWithTheWebParser) {
  const auto addresses = generated_addresses(500);
  std::vector<std::string> lines;
  for (const auto& address : addresses) lines.push_back(json_string(address));
  const auto answers = ask_oracle(lines);
  ASSERT_EQ(answers.size(), addresses.size());
  std::size_t accepted = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    EXPECT_EQ(ours(addresses[i]), answers[i]) << json_string(addresses[i]);
    // Only an accepted address contains "://"; the two refusal words do not. The count rests on
    // the script's answers, not on ours.
    if (answers[i].find("://") != std::string::npos) ++accepted;
  }
  // The generated set reaches both outcomes in numbers.
  EXPECT_GT(accepted, 100u);
  EXPECT_LT(accepted, 400u);
}

TEST(RelayUrlOracleTest, PairingTextBytesAgree) {
  const std::string code = "ABCDE-FGHIJ-KLMNO";
  // The rows cover a relay set while sync is off, sync without a relay, and both together. The
  // last one holds a space and marks such as ~ and *, on which URL encoders differ.
  const struct {
    bool sync;
    std::optional<std::string> relay;
  } cases[] = {{false, std::string("wss://10.0.0.5:9000/")},
               {true, std::nullopt},
               {true, std::string("wss://10.0.0.5:9000/")},
               {true, std::string("wss://[fe80::1]:8443/a b/~x*'()!")}};
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    // A missing relay is sent as null, not as an empty text.
    lines.push_back("{\"code\":" + json_string(code) + ",\"sync\":" + (c.sync ? "true" : "false") +
                    ",\"relay\":" + (c.relay ? json_string(*c.relay) : "null") + "}");
  }
  const auto answers = ask_oracle(lines);
  ASSERT_EQ(answers.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(pairing_text(code, {cases[i].relay, cases[i].sync}), answers[i]);
  }
  // A literal check on the row with sync on and the plain relay, so that agreement alone, for
  // instance on two texts without a relay, is not enough.
  EXPECT_NE(answers[2].find("relay=wss%3A%2F%2F10.0.0.5%3A9000%2F"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::core
