// The relay address check, the query reader and the pairing text, the last
// read through the bridge's synchronous entry point.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "bridge_port_fixture.h"
#include "foundation/sync/pairing_text.h"
#include "foundation/sync/relay_url.h"
#include "foundation/url/form_encoding.h"
#include "foundation/vault/recovery_code.h"
#include "sync_reply_reader.h"

namespace tavrel::core {
namespace {

using testing::ReplyReader;

// "" when the check gives `want`, otherwise what it gave.
std::string checked(std::string_view input) {
  // The check returns either the normalised address or a problem. Folding both into one string
  // lets each table row state its outcome in a single column.
  auto result = check_relay_url(input);
  if (result) return *result;
  switch (result.error()) {
    // Only this problem keeps a word of its own, so the tables can tell an address refused for its
    // plain scheme from one refused for its form.
    case RelayUrlProblem::kInsecure:
      return "insecure";
    case RelayUrlProblem::kUnreadable:
    case RelayUrlProblem::kUnsupportedScheme:
      break;
  }
  return "invalid";
}

TEST(RelayUrlTest, CheckAndNormalise) {
  const struct {
    const char* input;
    const char* want;
  } cases[] = {
      {"10.0.0.5", "wss://10.0.0.5/"},
      {"10.0.0.5:9000", "wss://10.0.0.5:9000/"},
      {"http://192.168.1.10:8080", "ws://192.168.1.10:8080/"},
      {"https://203.0.113.5", "wss://203.0.113.5/"},
      {"ws://localhost:9000", "ws://localhost:9000/"},
      {"ws://printer.local", "ws://printer.local/"},
      {"ws://203.0.113.5", "insecure"},
      {"ftp://10.0.0.5", "invalid"},
      {"wss://10.0.0.5/?x=1", "invalid"},
      {"wss://10.0.0.5/#a", "invalid"},
      {"wss://user@10.0.0.5/", "invalid"},
      {"wss://:secret@10.0.0.5/", "invalid"},
      {"ws://203.0.113.5/?x=1", "insecure"},
      {"", "invalid"},
      {"   ", "invalid"},
      {"ws://[fd00::1]", "ws://[fd00::1]/"},
      {"ws://[fe80::1]", "ws://[fe80::1]/"},
      {"ws://[::ffff:192.168.1.1]", "insecure"},
      {"ws://172.32.0.1", "insecure"},
      {"ws://172.31.255.255", "ws://172.31.255.255/"},
      // Normalisation as web parsers write URLs back.
      {"  WSS://Relay.Example.COM:443/a/./b/../c  ", "wss://relay.example.com/a/c"},
      {"https://relay.example.com:0443", "wss://relay.example.com/"},
      {"http://relay.example.com:443", "insecure"},
      {"wss://[2001:DB8:0:0:1:0:0:1]/", "wss://[2001:db8::1:0:0:1]/"},
      {"ws://0x7f.1/", "ws://127.0.0.1/"},
      {"wss://010.0.0.1/", "wss://8.0.0.1/"},
      {"wss://4294967295", "wss://255.255.255.255/"},
      {"wss://256.0.0.1", "invalid"},
      {"wss://bücher.example/x y", "wss://xn--bcher-kva.example/x%20y"},
      {"ws://faß.local", "ws://xn--fa-hia.local/"},
      {"wss://ex%41mple.com", "wss://example.com/"},
      {"ws://dev.localhost:1", "ws://dev.localhost:1/"},
      {"wss://h:65536", "invalid"},
      {"wss://@h/", "wss://h/"},
      {"wss://[v1.x]/", "invalid"},
      {"wss://xn--a.example", "invalid"},
      {"wss:///path", "invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(checked(c.input), c.want) << c.input;
}

TEST(RelayUrlTest, DefaultRelayIsNormalised) {
  EXPECT_EQ(default_relay_url(), "wss://relay.invalid/");
  // The default must come out of the check unchanged. Without its final slash, for example, the
  // check would add one and the two texts would differ.
  EXPECT_EQ(checked(default_relay_url()), default_relay_url());
}

TEST(RelayUrlTest, QueryValue) {
  // One query holds the odd cases together: a repeated name, an empty pair between two ampersands,
  // a plus sign, a name without "=" and a broken UTF-8 sequence.
  const auto url =
      parse_absolute_url("tavrel://pair?code=AB%2DCD&sync=1&&code=x&p=a+b&e&bad=%E2%82");
  ASSERT_TRUE(url);
  // The first pair of a name wins, so the later code=x is ignored, and %2D decodes to a hyphen.
  EXPECT_EQ(query_value(*url, "code"), "AB-CD");
  EXPECT_EQ(query_value(*url, "sync"), "1");
  // A missing name gives nullopt, while a name without a value, like "e" below, gives an empty
  // string. The pairing payload depends on the difference: no relay is accepted, an empty one is
  // an error.
  EXPECT_EQ(query_value(*url, "relay"), std::nullopt);
  EXPECT_EQ(query_value(*url, "p"), "a b");
  EXPECT_EQ(query_value(*url, "e"), "");
  // E2 82 is the start of a three-byte sequence that never ends; the pair is kept and the cut
  // sequence becomes one replacement character, U+FFFD.
  EXPECT_EQ(query_value(*url, "bad"), "\xEF\xBF\xBD");
  EXPECT_EQ(form_encode("wss://10.0.0.5:9000/"), "wss%3A%2F%2F10.0.0.5%3A9000%2F");
  // In form encoding a space becomes a plus and *-._ stay as they are, but ~ is escaped; é is
  // escaped as its two UTF-8 bytes.
  EXPECT_EQ(form_encode("a b*-._~é"), "a+b*-._%7E%C3%A9");
}

TEST(RelayUrlTest, PairingTextCarriesSyncAndRelayOnlyWhenEnabled) {
  const std::string code = "ABCD-EFGH";
  // A relay that is set while sync is off is left out of the text.
  EXPECT_EQ(pairing_text(code, {std::string("wss://10.0.0.5:9000/"), false}),
            "tavrel://pair?code=ABCD-EFGH");
  EXPECT_EQ(pairing_text(code, {std::nullopt, true}), "tavrel://pair?code=ABCD-EFGH&sync=1");
  EXPECT_EQ(pairing_text(code, {std::string("wss://10.0.0.5:9000/"), true}),
            "tavrel://pair?code=ABCD-EFGH&sync=1&relay=wss%3A%2F%2F10.0.0.5%3A9000%2F");
}

// A valid recovery code in canonical form: 64 digits of the code's alphabet
// with its hyphens, taken from a known key.
std::string some_code() {
  std::array<std::uint8_t, vault::MasterKey::kSize> bytes{};
  // The bytes run 3, 10, 17 up to 220 without wrapping, so all differ and a swapped or lost byte
  // would change the code.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return vault::encode_recovery_code(vault::MasterKey(std::span<const std::uint8_t, 32>(bytes)));
}

TEST(RelayUrlTest, ParsePairingPayloadThroughTheBridge) {
  const std::string code = some_code();
  std::string lower = code;
  // std::tolower is undefined for negative values, hence the cast through unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    std::string name;
    std::string payload;
    // In these rows 9 means no usable code in the payload, 30 a relay that is invalid and 31 one
    // that is insecure. Rows with an error do not use the sync and relay columns.
    int error;  // -1: success
    bool sync;
    std::optional<std::string> relay;
  } cases[] = {
      {"full text", "tavrel://pair?code=" + code + "&sync=1&relay=wss%3A%2F%2F10.0.0.5%3A9000%2F",
       -1, true, std::string("wss://10.0.0.5:9000/")},
      {"scheme in capitals", "TAVREL://pair?code=" + code + "&sync=1", -1, true, std::nullopt},
      {"sync true is not 1", "tavrel://pair?code=" + code + "&sync=true", -1, false, std::nullopt},
      {"relay normalised", "tavrel://pair?code=" + code + "&relay=10.0.0.5", -1, false,
       std::string("wss://10.0.0.5/")},
      {"bare code with spaces", "  " + lower + " \n", -1, false, std::nullopt},
      {"no code pair", "tavrel://pair?sync=1", 9, false, std::nullopt},
      {"another scheme taken whole", "https://pair?code=" + code, 9, false, std::nullopt},
      {"empty relay", "tavrel://pair?code=" + code + "&relay=", 30, false, std::nullopt},
      {"insecure relay", "tavrel://pair?code=" + code + "&relay=ws%3A%2F%2F203.0.113.5", 31, false,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = testing::sync_call(65, testing::text_bytes(c.payload));
    if (c.error >= 0) {
      EXPECT_EQ(testing::error_code_of(reply), c.error);
      continue;
    }
    ReplyReader reader(reply);
    // Stops this test if the reply is not a success, since the reads below would take other bytes
    // for fields.
    ASSERT_EQ(reader.action(), 0);
    // Each read moves the reader on, so these lines must keep the wire order: code, sync, relay.
    // The code is compared in canonical form even for the row that sent it in lower case with
    // spaces.
    EXPECT_EQ(reader.text(), code);
    EXPECT_EQ(reader.boolean(), c.sync);
    EXPECT_EQ(reader.optional_text(), c.relay);
    EXPECT_TRUE(reader.at_end());
  }
}

}  // namespace
}  // namespace tavrel::core
