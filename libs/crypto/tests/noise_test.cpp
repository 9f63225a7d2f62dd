#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/noise_cipher_state.h"
#include "crypto/noise_constants.h"
#include "crypto/noise_failure.h"
#include "crypto/noise_handshake_state.h"
#include "crypto/noise_hkdf.h"
#include "crypto/noise_transport_state.h"
#include "crypto/random.h"

namespace crypto::noise {
namespace {
std::string pattern_label(Pattern pattern);
}  // namespace

// Names the parameter in test listings (found by gtest through ADL).
void PrintTo(Pattern pattern, std::ostream* out) { *out << pattern_label(pattern); }

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kLastUsableNonce = std::numeric_limits<std::uint64_t>::max() - 1;

Bytes from_hex(std::string_view hex) {
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    ADD_FAILURE() << "not a hex digit: " << c;
    return 0;
  };
  EXPECT_EQ(hex.size() % 2, 0u);
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
  }
  return out;
}

Bytes to_bytes(std::span<const std::uint8_t> span) { return Bytes(span.begin(), span.end()); }

Bytes filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

const Bytes kPrologue = {'T', 'v', 'R', 'l', 0x01, 'T', 'v', 'R', 'l', 0x01};
const Bytes kPsk = filled(kPresharedKeySize, 0x42);

HandshakeState make(Pattern pattern, Role role, std::span<const std::uint8_t> prologue,
                    std::span<const std::uint8_t> psk) {
  auto state = HandshakeState::create(pattern, role, prologue, psk);
  if (!state) {
    ADD_FAILURE() << "create: " << message(state.error());
    std::abort();
  }
  return std::move(*state);
}

// --- The public NN-family vectors ------------------------------------------

struct VectorMessage {
  Bytes payload;
  Bytes ciphertext;
};

struct Vector {
  Bytes init_prologue, resp_prologue, init_psk, resp_psk;
  Bytes init_ephemeral, resp_ephemeral, handshake_hash;
  std::vector<VectorMessage> messages;
};

std::optional<Vector> load_vector(Pattern pattern) {
  std::ifstream in(TAVREL_SHARED_DIR "/vectors/noise_NN_family_25519_ChaChaPoly_BLAKE2s.json");
  if (!in) {
    ADD_FAILURE() << "cannot open the Noise vectors";
    return std::nullopt;
  }
  const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    ADD_FAILURE() << "the Noise vectors are not JSON";
    return std::nullopt;
  }
  for (const auto& item : json.at("vectors")) {
    if (item.at("protocol_name").get<std::string>() != protocol_name(pattern)) continue;
    auto hex = [&](const char* key) { return from_hex(item.at(key).get<std::string>()); };
    auto psk = [&](const char* key) {
      return item.contains(key) ? from_hex(item.at(key).at(0).get<std::string>()) : Bytes{};
    };
    Vector v{hex("init_prologue"),  hex("resp_prologue"),  psk("init_psks"),      psk("resp_psks"),
             hex("init_ephemeral"), hex("resp_ephemeral"), hex("handshake_hash"), {}};
    for (const auto& m : item.at("messages")) {
      v.messages.push_back({from_hex(m.at("payload").get<std::string>()),
                            from_hex(m.at("ciphertext").get<std::string>())});
    }
    return v;
  }
  ADD_FAILURE() << "no vector for " << protocol_name(pattern);
  return std::nullopt;
}

std::string pattern_label(Pattern pattern) {
  // "Noise_NNpsk0_25519_ChaChaPoly_BLAKE2s" -> "NNpsk0"
  const std::string_view name = protocol_name(pattern);
  const std::size_t start = name.find('_') + 1;
  return std::string(name.substr(start, name.find('_', start) - start));
}

class NoiseVectorTest : public ::testing::TestWithParam<Pattern> {};

// The initiator sends the even messages and the responder the odd ones; the
// first two are the handshake, the rest transport messages. Every message
// written must be the vector's byte for byte, and read back to its payload.
TEST_P(NoiseVectorTest, ReproducesHashAndEveryMessage) {
  const auto v = load_vector(GetParam());
  ASSERT_TRUE(v.has_value());
  ASSERT_GT(v->messages.size(), 2u);

  HandshakeState initiator = make(GetParam(), Role::kInitiator, v->init_prologue, v->init_psk);
  HandshakeState responder = make(GetParam(), Role::kResponder, v->resp_prologue, v->resp_psk);
  ASSERT_TRUE(initiator.set_ephemeral_key(
      std::span<const std::uint8_t, kDhSize>(v->init_ephemeral.data(), kDhSize)));
  ASSERT_TRUE(responder.set_ephemeral_key(
      std::span<const std::uint8_t, kDhSize>(v->resp_ephemeral.data(), kDhSize)));

  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("handshake message " + std::to_string(i));
    HandshakeState& writer = i % 2 == 0 ? initiator : responder;
    HandshakeState& reader = i % 2 == 0 ? responder : initiator;
    auto written = writer.write_message(v->messages[i].payload);
    ASSERT_TRUE(written) << message(written.error());
    EXPECT_EQ(*written, v->messages[i].ciphertext);
    auto read = reader.read_message(v->messages[i].ciphertext);
    ASSERT_TRUE(read) << message(read.error());
    EXPECT_EQ(*read, v->messages[i].payload);
  }

  auto init_done = initiator.split();
  auto resp_done = responder.split();
  ASSERT_TRUE(init_done && resp_done);
  EXPECT_EQ(to_bytes(init_done->handshake_hash), v->handshake_hash);
  EXPECT_EQ(to_bytes(resp_done->handshake_hash), v->handshake_hash);

  for (std::size_t i = 2; i < v->messages.size(); ++i) {
    SCOPED_TRACE("transport message " + std::to_string(i));
    TransportState& sender = i % 2 == 0 ? init_done->transport : resp_done->transport;
    TransportState& receiver = i % 2 == 0 ? resp_done->transport : init_done->transport;
    auto sealed = sender.encrypt(v->messages[i].payload);
    ASSERT_TRUE(sealed) << message(sealed.error());
    EXPECT_EQ(*sealed, v->messages[i].ciphertext);
    auto opened = receiver.decrypt(v->messages[i].ciphertext);
    ASSERT_TRUE(opened) << message(opened.error());
    EXPECT_EQ(*opened, v->messages[i].payload);
  }
}

INSTANTIATE_TEST_SUITE_P(NNFamily, NoiseVectorTest,
                         ::testing::Values(Pattern::kNN, Pattern::kNNpsk0, Pattern::kNNpsk2),
                         [](const auto& info) { return pattern_label(info.param); });

// --- The handshake as the peer link runs it (NNpsk0, random ephemerals) ----

// Where a handshake run stopped, and why.
enum class Step { kWriteFirst, kReadFirst, kWriteSecond, kReadSecond, kComplete };

struct Outcome {
  Step step;  // the step that failed, or kComplete
  std::optional<Failure> failure;
};

struct Tamper {
  Bytes init_prologue = kPrologue;
  Bytes resp_prologue = kPrologue;
  Bytes init_psk = kPsk;
  Bytes resp_psk = kPsk;
  std::function<void(Bytes&)> first = [](Bytes&) {};
  std::function<void(Bytes&)> second = [](Bytes&) {};
};

// Runs the NNpsk0 handshake with `tamper` applied; on a failure, also checks
// that the failed side refuses to go on.
Outcome run_handshake(const Tamper& tamper) {
  HandshakeState initiator =
      make(Pattern::kNNpsk0, Role::kInitiator, tamper.init_prologue, tamper.init_psk);
  HandshakeState responder =
      make(Pattern::kNNpsk0, Role::kResponder, tamper.resp_prologue, tamper.resp_psk);
  auto failed = [](Step step, HandshakeState& side, Failure failure) {
    EXPECT_FALSE(side.is_complete());
    auto again = side.write_message({});
    EXPECT_FALSE(again);
    if (!again) {
      EXPECT_EQ(again.error(), Failure::kHandshakeFailed);
    }
    auto split = side.split();
    EXPECT_FALSE(split);
    if (!split) {
      EXPECT_EQ(split.error(), Failure::kHandshakeFailed);
    }
    return Outcome{step, failure};
  };

  auto first = initiator.write_message({});
  if (!first) return failed(Step::kWriteFirst, initiator, first.error());
  EXPECT_EQ(first->size(), kDhSize + kTagSize);
  tamper.first(*first);
  if (auto read = responder.read_message(*first); !read)
    return failed(Step::kReadFirst, responder, read.error());
  auto second = responder.write_message({});
  if (!second) return failed(Step::kWriteSecond, responder, second.error());
  EXPECT_EQ(second->size(), kDhSize + kTagSize);
  tamper.second(*second);
  if (auto read = initiator.read_message(*second); !read)
    return failed(Step::kReadSecond, initiator, read.error());

  EXPECT_TRUE(initiator.is_complete());
  EXPECT_TRUE(responder.is_complete());
  auto init_done = initiator.split();
  auto resp_done = responder.split();
  EXPECT_TRUE(init_done && resp_done);
  if (init_done && resp_done) {
    EXPECT_EQ(init_done->handshake_hash, resp_done->handshake_hash);
    const Bytes hello = {'h', 'e', 'l', 'l', 'o'};
    auto sealed = init_done->transport.encrypt(hello);
    EXPECT_TRUE(sealed);
    if (sealed) {
      auto opened = resp_done->transport.decrypt(*sealed);
      EXPECT_TRUE(opened);
      if (opened) {
        EXPECT_EQ(*opened, hello);
      }
    }
  }
  return Outcome{Step::kComplete, std::nullopt};
}

TEST(NoiseHandshake, IntactHandshakeCompletes) {
  const Outcome outcome = run_handshake({});
  EXPECT_EQ(outcome.step, Step::kComplete);
  EXPECT_FALSE(outcome.failure.has_value());
}

TEST(NoiseHandshake, AnyChangeOfMessageKeyOrPrologueFails) {
  auto flip = [](std::size_t index) {
    return [index](Bytes& message) { message.at(index) ^= 0x01; };
  };
  auto with_flip = [](Bytes bytes, std::size_t index) {
    bytes.at(index) ^= 0x80;
    return bytes;
  };
  struct Case {
    const char* name;
    Tamper tamper;
    Step step;
    Failure failure;
  };
  const Case cases[] = {
      {"first message, ephemeral key byte",
       {.first = flip(0)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"first message, tag byte",
       {.first = flip(47)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"second message, ephemeral key byte",
       {.second = flip(31)},
       Step::kReadSecond,
       Failure::kDecryptionFailed},
      {"second message, tag byte",
       {.second = flip(40)},
       Step::kReadSecond,
       Failure::kDecryptionFailed},
      {"responder's pre-shared key",
       {.resp_psk = with_flip(kPsk, 0)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"initiator's pre-shared key",
       {.init_psk = with_flip(kPsk, 31)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"responder's prologue",
       {.resp_prologue = with_flip(kPrologue, 9)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"initiator's prologue",
       {.init_prologue = with_flip(kPrologue, 0)},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"prologue one byte longer",
       {.resp_prologue =
            [] {
              Bytes longer = kPrologue;
              longer.push_back(0);
              return longer;
            }()},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"first message one byte longer",
       {.first = [](Bytes& m) { m.push_back(0); }},
       Step::kReadFirst,
       Failure::kDecryptionFailed},
      {"first message without its last byte",
       {.first = [](Bytes& m) { m.pop_back(); }},
       Step::kReadFirst,
       Failure::kMessageTooShort},
      {"second message cut inside the key",
       {.second = [](Bytes& m) { m.resize(31); }},
       Step::kReadSecond,
       Failure::kMessageTooShort},
      {"empty first message",
       {.first = [](Bytes& m) { m.clear(); }},
       Step::kReadFirst,
       Failure::kMessageTooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run_handshake(c.tamper);
    EXPECT_EQ(outcome.step, c.step);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(*outcome.failure, c.failure) << message(*outcome.failure);
  }
}

TEST(NoiseHandshake, EveryBitOfBothMessagesIsAuthenticated) {
  const std::size_t size = kDhSize + kTagSize;
  for (std::size_t index = 0; index < size; ++index) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(index) + " bit " + std::to_string(bit));
      auto flip = [=](Bytes& m) { m.at(index) ^= static_cast<std::uint8_t>(1 << bit); };
      EXPECT_EQ(run_handshake({.first = flip}).step, Step::kReadFirst);
      EXPECT_EQ(run_handshake({.second = flip}).step, Step::kReadSecond);
    }
  }
}

TEST(NoiseHandshake, RandomEphemeralsGiveADifferentHashEachTime) {
  auto hash_of_one_run = [] {
    HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
    HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder, kPrologue, kPsk);
    auto first = initiator.write_message({});
    EXPECT_TRUE(first && responder.read_message(*first));
    auto second = responder.write_message({});
    EXPECT_TRUE(second && initiator.read_message(*second));
    auto done = initiator.split();
    EXPECT_TRUE(done);
    return done ? to_bytes(done->handshake_hash) : Bytes{};
  };
  const Bytes a = hash_of_one_run();
  const Bytes b = hash_of_one_run();
  EXPECT_EQ(a.size(), kHashSize);
  EXPECT_NE(a, b);
}

TEST(NoiseHandshake, RefusesAMissingOrMisplacedPresharedKey) {
  struct Case {
    const char* name;
    Pattern pattern;
    Bytes psk;
    Failure failure;
  };
  const Case cases[] = {
      {"NNpsk0 without a key", Pattern::kNNpsk0, {}, Failure::kInvalidPresharedKey},
      {"NNpsk0 with 31 bytes", Pattern::kNNpsk0, filled(31, 1), Failure::kInvalidPresharedKey},
      {"NNpsk2 with 33 bytes", Pattern::kNNpsk2, filled(33, 1), Failure::kInvalidPresharedKey},
      {"NN with a key", Pattern::kNN, filled(32, 1), Failure::kUnusedPresharedKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Role role : {Role::kInitiator, Role::kResponder}) {
      auto state = HandshakeState::create(c.pattern, role, kPrologue, c.psk);
      ASSERT_FALSE(state);
      EXPECT_EQ(state.error(), c.failure);
    }
  }
}

TEST(NoiseHandshake, CallsOutOfTurnFailAndEndTheHandshake) {
  auto expect_failure = [](const auto& result, Failure failure) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), failure) << message(result.error());
  };
  {
    HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder, kPrologue, kPsk);
    EXPECT_FALSE(responder.is_my_turn());
    expect_failure(responder.write_message({}), Failure::kOutOfTurn);
    expect_failure(responder.read_message(filled(48, 0)), Failure::kHandshakeFailed);
  }
  {
    HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
    EXPECT_TRUE(initiator.is_my_turn());
    expect_failure(initiator.read_message(filled(48, 0)), Failure::kOutOfTurn);
  }
  {
    HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
    ASSERT_TRUE(initiator.write_message({}));
    expect_failure(initiator.write_message({}), Failure::kOutOfTurn);
  }
  {
    HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
    ASSERT_TRUE(initiator.write_message({}));
    expect_failure(initiator.split(), Failure::kHandshakeIncomplete);
  }
  {
    HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
    HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder, kPrologue, kPsk);
    auto first = initiator.write_message({});
    ASSERT_TRUE(first && responder.read_message(*first));
    auto second = responder.write_message({});
    ASSERT_TRUE(second && initiator.read_message(*second));
    expect_failure(initiator.write_message({}), Failure::kHandshakeComplete);
    expect_failure(responder.read_message(*first), Failure::kHandshakeComplete);
    HandshakeState responder_again = make(Pattern::kNNpsk0, Role::kResponder, kPrologue, kPsk);
    auto first_again = responder_again.read_message(*first);
    ASSERT_TRUE(first_again);
    auto split_once = responder_again.write_message({});
    ASSERT_TRUE(split_once);
    ASSERT_TRUE(responder_again.split());
    expect_failure(responder_again.split(), Failure::kHandshakeComplete);
  }
}

TEST(NoiseHandshake, EphemeralKeyIsFixedOnlyBeforeUse) {
  const std::array<std::uint8_t, kDhSize> key{1, 2, 3};
  HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
  ASSERT_TRUE(initiator.set_ephemeral_key(key));
  auto again = initiator.set_ephemeral_key(key);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), Failure::kEphemeralKeyInUse);

  HandshakeState generated = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
  ASSERT_TRUE(generated.write_message({}));
  auto late = generated.set_ephemeral_key(key);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), Failure::kEphemeralKeyInUse);
}

TEST(NoiseHandshake, RandomSourceFailureIsReported) {
  HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
  ScopedRandomFailure no_random;
  auto first = initiator.write_message({});
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), Failure::kRandomUnavailable);
  EXPECT_EQ(message(first.error()), "the system random generator is unavailable");
}

// Keys of small order make X25519 give all zeros whatever our key is; a
// handshake over such a shared secret would be readable by anyone.
TEST(NoiseHandshake, RefusesSmallOrderEphemeralKeys) {
  const std::string_view small_order_points[] = {
      "0000000000000000000000000000000000000000000000000000000000000000",
      "0100000000000000000000000000000000000000000000000000000000000000",
      "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
  };
  for (const std::string_view point : small_order_points) {
    SCOPED_TRACE(point);
    // NN sends the first ephemeral key in the clear, so a forged one reads;
    // the responder's ee step must then refuse it.
    HandshakeState responder = make(Pattern::kNN, Role::kResponder, kPrologue, {});
    ASSERT_TRUE(responder.read_message(from_hex(point)));
    auto reply = responder.write_message({});
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), Failure::kInvalidPublicKey);

    // The initiator meets the forged key at ee, before the reply's tag.
    HandshakeState initiator = make(Pattern::kNN, Role::kInitiator, kPrologue, {});
    ASSERT_TRUE(initiator.write_message({}));
    Bytes forged = from_hex(point);
    forged.resize(kDhSize + kTagSize);
    auto read = initiator.read_message(forged);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), Failure::kInvalidPublicKey);
  }
}

TEST(NoiseHandshake, MessagesAreLimitedTo65535Bytes) {
  struct Case {
    const char* name;
    Pattern pattern;
    std::size_t payload;
    bool fits;
  };
  // First message: a 32-byte key, the payload and, once a key is mixed in
  // (psk0), a 16-byte tag.
  const Case cases[] = {
      {"NNpsk0 largest payload", Pattern::kNNpsk0, 65535 - 32 - 16, true},
      {"NNpsk0 one byte over", Pattern::kNNpsk0, 65535 - 32 - 16 + 1, false},
      {"NN largest clear payload", Pattern::kNN, 65535 - 32, true},
      {"NN one byte over", Pattern::kNN, 65535 - 32 + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes psk = c.pattern == Pattern::kNN ? Bytes{} : kPsk;
    HandshakeState initiator = make(c.pattern, Role::kInitiator, kPrologue, psk);
    HandshakeState responder = make(c.pattern, Role::kResponder, kPrologue, psk);
    const Bytes payload = filled(c.payload, 0x5a);
    auto first = initiator.write_message(payload);
    if (!c.fits) {
      ASSERT_FALSE(first);
      EXPECT_EQ(first.error(), Failure::kMessageTooLong);
      continue;
    }
    ASSERT_TRUE(first) << message(first.error());
    EXPECT_EQ(first->size(), kMaxMessageSize);
    auto read = responder.read_message(*first);
    ASSERT_TRUE(read) << message(read.error());
    EXPECT_EQ(*read, payload);
  }

  HandshakeState responder = make(Pattern::kNN, Role::kResponder, kPrologue, {});
  auto read = responder.read_message(filled(kMaxMessageSize + 1, 0x09));
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), Failure::kMessageTooLong);
}

// --- Transport ---------------------------------------------------------------

struct Link {
  TransportState initiator;
  TransportState responder;
};

Link connect() {
  HandshakeState initiator = make(Pattern::kNNpsk0, Role::kInitiator, kPrologue, kPsk);
  HandshakeState responder = make(Pattern::kNNpsk0, Role::kResponder, kPrologue, kPsk);
  auto first = initiator.write_message({});
  EXPECT_TRUE(first && responder.read_message(*first));
  auto second = responder.write_message({});
  EXPECT_TRUE(second && initiator.read_message(*second));
  auto init_done = initiator.split();
  auto resp_done = responder.split();
  if (!init_done || !resp_done) {
    ADD_FAILURE() << "handshake failed";
    std::abort();
  }
  return Link{std::move(init_done->transport), std::move(resp_done->transport)};
}

TEST(NoiseTransport, CarriesBothDirectionsWithSeparateNonces) {
  Link link = connect();
  const Bytes ping = {'p', 'i', 'n', 'g'};
  const Bytes pong = {'p', 'o', 'n', 'g'};
  for (int round = 0; round < 3; ++round) {
    auto to_responder = link.initiator.encrypt(ping);
    ASSERT_TRUE(to_responder);
    EXPECT_EQ(to_responder->size(), ping.size() + kTagSize);
    auto at_responder = link.responder.decrypt(*to_responder);
    ASSERT_TRUE(at_responder);
    EXPECT_EQ(*at_responder, ping);
  }
  auto to_initiator = link.responder.encrypt(pong);
  ASSERT_TRUE(to_initiator);
  auto at_initiator = link.initiator.decrypt(*to_initiator);
  ASSERT_TRUE(at_initiator);
  EXPECT_EQ(*at_initiator, pong);
  EXPECT_EQ(link.initiator.sending().nonce(), 3u);
  EXPECT_EQ(link.initiator.receiving().nonce(), 1u);

  // A message sealed for one direction does not open in the other.
  auto own = link.initiator.encrypt(ping);
  ASSERT_TRUE(own);
  EXPECT_FALSE(link.initiator.decrypt(*own));
}

TEST(NoiseTransport, ReplayedReorderedOrDamagedMessagesFail) {
  Link link = connect();
  auto first = link.initiator.encrypt(Bytes{1});
  auto second = link.initiator.encrypt(Bytes{2});
  ASSERT_TRUE(first && second);

  auto early = link.responder.decrypt(*second);
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), Failure::kDecryptionFailed);
  ASSERT_TRUE(link.responder.decrypt(*first));
  auto replay = link.responder.decrypt(*first);
  ASSERT_FALSE(replay);
  EXPECT_EQ(replay.error(), Failure::kDecryptionFailed);

  Bytes damaged = *second;
  damaged[0] ^= 0x01;
  EXPECT_FALSE(link.responder.decrypt(damaged));
  // Failures leave the nonce alone, so the intact message still opens.
  auto opened = link.responder.decrypt(*second);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, Bytes{2});
}

TEST(NoiseTransport, DecryptingIntoCallerMemory) {
  Link link = connect();
  auto first = link.initiator.encrypt(Bytes{1, 2, 3});
  auto second = link.initiator.encrypt(Bytes{4});
  ASSERT_TRUE(first && second);
  struct Case {
    const char* name;
    Bytes message;
    std::size_t out_size;
  };
  Bytes damaged = *first;
  damaged.back() ^= 0x80;
  const Case refused[] = {
      {"out one byte short", *first, 2},
      {"out one byte long", *first, 4},
      {"damaged tag", damaged, 3},
      {"out of order", *second, 1},
      {"shorter than the tag", Bytes(15, 0), 0},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Bytes out(c.out_size, 0xee);
    auto result = link.responder.decrypt_into(c.message, out);
    ASSERT_FALSE(result);
    EXPECT_EQ(out, Bytes(c.out_size, 0)) << "not wiped";
    EXPECT_EQ(link.responder.receiving().nonce(), 0u) << "the nonce moved";
  }
  // In order, each opens into exactly its plaintext's size.
  Bytes out(3);
  ASSERT_TRUE(link.responder.decrypt_into(*first, out));
  EXPECT_EQ(out, (Bytes{1, 2, 3}));
  Bytes one(1);
  ASSERT_TRUE(link.responder.decrypt_into(*second, one));
  EXPECT_EQ(one, Bytes{4});
  EXPECT_EQ(link.responder.receiving().nonce(), 2u);
}

TEST(NoiseTransport, MessageSizeLimits) {
  Link link = connect();
  const Bytes largest = filled(kMaxTransportPlaintextSize, 0x33);
  auto sealed = link.initiator.encrypt(largest);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), kMaxMessageSize);
  auto opened = link.responder.decrypt(*sealed);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, largest);

  auto over = link.initiator.encrypt(filled(kMaxTransportPlaintextSize + 1, 0x33));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), Failure::kMessageTooLong);
  EXPECT_EQ(link.initiator.sending().nonce(), 1u);  // the refusal used no nonce

  struct Case {
    const char* name;
    std::size_t size;
    Failure failure;
  };
  const Case cases[] = {
      {"empty", 0, Failure::kMessageTooShort},
      {"shorter than a tag", kTagSize - 1, Failure::kMessageTooShort},
      {"a forged bare tag", kTagSize, Failure::kDecryptionFailed},
      {"over 65535 bytes", kMaxMessageSize + 1, Failure::kMessageTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = link.responder.decrypt(filled(c.size, 0x77));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.failure);
  }
  EXPECT_EQ(link.responder.receiving().nonce(), 1u);
}

TEST(NoiseTransport, EncryptingInPlaceGivesTheSameMessages) {
  // Sealed in place one after another, each opens in order at the peer.
  Link sizes = connect();
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4097}, kMaxTransportPlaintextSize}) {
    SCOPED_TRACE(size);
    const Bytes plaintext = filled(size, static_cast<std::uint8_t>(size));
    Bytes buffer = plaintext;
    buffer.resize(size + kTagSize, 0xee);
    ASSERT_TRUE(sizes.initiator.encrypt_in_place(buffer));
    auto opened = sizes.responder.decrypt(buffer);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, plaintext);
  }
  // The same key and nonce: the in-place bytes equal the copy's.
  Link link = connect();
  const Bytes plaintext = filled(300, 0x42);
  auto copied = link.initiator.encrypt(plaintext);
  ASSERT_TRUE(copied);
  link.initiator.sending().set_nonce(0);
  Bytes buffer = plaintext;
  buffer.resize(plaintext.size() + kTagSize);
  ASSERT_TRUE(link.initiator.encrypt_in_place(buffer));
  EXPECT_EQ(buffer, *copied);

  struct Case {
    const char* name;
    std::size_t size;
    Failure failure;
  };
  const Case refused[] = {
      {"no room for the tag", kTagSize - 1, Failure::kMessageTooShort},
      {"over 65535 bytes", kMaxMessageSize + 1, Failure::kMessageTooLong},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Bytes refused_buffer = filled(c.size, 0x55);
    auto result = link.initiator.encrypt_in_place(refused_buffer);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.failure);
    EXPECT_EQ(refused_buffer, filled(c.size, 0x55)) << "the buffer changed";
    EXPECT_EQ(link.initiator.sending().nonce(), 1u) << "the nonce moved";
  }
  link.initiator.sending().set_nonce(kLastUsableNonce + 1);
  Bytes exhausted(kTagSize);
  auto result = link.initiator.encrypt_in_place(exhausted);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Failure::kNonceExhausted);
}

TEST(NoiseTransport, NonceTwoToTheSixtyFourMinusOneIsNeverUsed) {
  Link link = connect();
  link.initiator.sending().set_nonce(kLastUsableNonce);
  link.responder.receiving().set_nonce(kLastUsableNonce);

  auto last = link.initiator.encrypt(Bytes{9});
  ASSERT_TRUE(last);
  auto opened = link.responder.decrypt(*last);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, Bytes{9});

  auto exhausted = link.initiator.encrypt(Bytes{9});
  ASSERT_FALSE(exhausted);
  EXPECT_EQ(exhausted.error(), Failure::kNonceExhausted);
  auto still_exhausted = link.initiator.encrypt({});
  ASSERT_FALSE(still_exhausted);
  EXPECT_EQ(still_exhausted.error(), Failure::kNonceExhausted);

  // The receiver refuses before the tag check: even a genuine message sealed
  // under the reserved nonce would not open.
  auto refused = link.responder.decrypt(*last);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Failure::kNonceExhausted);
}

TEST(NoiseTransport, ARunOfNoncesSealsAndOpensAsSingleMessagesWould) {
  Link link = connect();
  // Runs start where the counter stands.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(link.responder.decrypt(*link.initiator.encrypt({})));

  // Sealed in reverse order through a run, then opened one by one.
  constexpr std::size_t kCount = 5;
  auto run = link.initiator.sending().start_run(kCount);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->first(), 2u);
  EXPECT_EQ(link.initiator.sending().nonce(), 2u) << "starting a run moves nothing";
  std::vector<Bytes> sealed(kCount);
  for (std::size_t i = kCount; i-- > 0;) {
    sealed[i] = filled(100 * i, static_cast<std::uint8_t>(i));
    sealed[i].resize(sealed[i].size() + kTagSize);
    ASSERT_TRUE(run->seal_in_place(i, {}, sealed[i]));
  }
  link.initiator.sending().finish_run(*run, kCount);
  EXPECT_EQ(link.initiator.sending().nonce(), 2u + kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    auto opened = link.responder.decrypt(sealed[i]);
    ASSERT_TRUE(opened) << i;
    EXPECT_EQ(*opened, filled(100 * i, static_cast<std::uint8_t>(i)));
  }

  // Opened through a run with the third message damaged: the others open,
  // the damaged one is wiped, and finishing at it leaves the counter there.
  Link again = connect();
  std::vector<Bytes> messages;
  for (std::size_t i = 0; i < kCount; ++i) {
    messages.push_back(*again.initiator.encrypt(filled(40, 7)));
  }
  const Bytes intact = messages[2];
  messages[2][5] ^= 1;
  auto opening = again.responder.receiving().start_run(kCount);
  ASSERT_TRUE(opening);
  for (std::size_t i = 0; i < kCount; ++i) {
    Bytes out(40, 0xee);
    auto opened = opening->open_into(i, {}, messages[i], out);
    if (i == 2) {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.error(), Failure::kDecryptionFailed);
      EXPECT_EQ(out, Bytes(40, 0));
    } else {
      EXPECT_TRUE(opened) << i;
      EXPECT_EQ(out, filled(40, 7));
    }
  }
  again.responder.receiving().finish_run(*opening, 2);
  EXPECT_EQ(again.responder.receiving().nonce(), 2u);
  EXPECT_TRUE(again.responder.decrypt(intact)) << "the counter stands at the damaged message";
  EXPECT_TRUE(again.responder.decrypt(messages[3]));

  // A run keeps its own key: it still seals once its state is gone.
  Link last = connect();
  std::optional<NonceRun> kept;
  {
    TransportState gone = std::move(last.initiator);
    auto run = gone.sending().start_run(1);
    ASSERT_TRUE(run);
    kept.emplace(std::move(*run));
  }
  Bytes buffer(kTagSize + 3, 5);
  ASSERT_TRUE(kept->seal_in_place(0, {}, buffer));
  auto opened = last.responder.decrypt(buffer);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, Bytes(3, 5));
}

TEST(NoiseCipherState, RunsStopBelowTheReservedNonceAndNeedAKey) {
  Link link = connect();
  CipherState& sending = link.initiator.sending();
  sending.set_nonce(kLastUsableNonce - 2);
  EXPECT_TRUE(sending.start_run(3)) << "its last nonce is the last usable one";
  auto over = sending.start_run(4);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), Failure::kNonceExhausted);
  sending.set_nonce(kLastUsableNonce + 1);
  EXPECT_TRUE(sending.start_run(0));
  EXPECT_FALSE(sending.start_run(1));
  CipherState keyless;
  auto without = keyless.start_run(1);
  ASSERT_FALSE(without);
  EXPECT_EQ(without.error(), Failure::kOutOfTurn);
}

// --- Cipher state and HKDF ----------------------------------------------------

// The vectors only reach nonces 0 to 2; this pins every byte of the nonce
// layout (4 zero bytes, then the counter little-endian) against libsodium.
TEST(NoiseCipherState, NonceIsFourZeroBytesThenCounterLittleEndian) {
  std::array<std::uint8_t, kKeySize> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0xa0 + i);
  const Bytes ad = {'a', 'd'};
  const Bytes plaintext = {'n', 'o', 'n', 'c', 'e'};

  CipherState cipher;
  cipher.initialize_key(key);
  cipher.set_nonce(0x0102030405060708);
  auto sealed = cipher.encrypt_with_ad(ad, plaintext);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(cipher.nonce(), 0x0102030405060709u);

  ASSERT_GE(sodium_init(), 0);
  const std::array<std::uint8_t, 12> nonce = {0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
  Bytes expected(plaintext.size() + kTagSize);
  unsigned long long written = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(expected.data(), &written, plaintext.data(),
                                            plaintext.size(), ad.data(), ad.size(), nullptr,
                                            nonce.data(), key.data());
  EXPECT_EQ(*sealed, expected);

  CipherState reader;
  reader.initialize_key(key);
  reader.set_nonce(0x0102030405060708);
  auto opened = reader.decrypt_with_ad(ad, *sealed);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, plaintext);
}

TEST(NoiseCipherState, WithoutKeyPassesBytesThroughAndMovesLeaveNoKey) {
  CipherState empty;
  EXPECT_FALSE(empty.has_key());
  const Bytes bytes = {1, 2, 3};
  auto out = empty.encrypt_with_ad({}, bytes);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, bytes);
  EXPECT_EQ(empty.nonce(), 0u);

  CipherState keyed;
  keyed.initialize_key(std::array<std::uint8_t, kKeySize>{7});
  ASSERT_TRUE(keyed.encrypt_with_ad({}, bytes));
  CipherState moved = std::move(keyed);
  EXPECT_TRUE(moved.has_key());
  EXPECT_EQ(moved.nonce(), 1u);
  EXPECT_FALSE(keyed.has_key());  // NOLINT(bugprone-use-after-move): the state is specified
}

// Expected outputs computed with an independent HKDF over Python's hmac and
// hashlib.blake2s.
TEST(NoiseHkdf, MatchesIndependentImplementation) {
  std::array<std::uint8_t, kHashSize> chaining_key{};
  for (std::size_t i = 0; i < chaining_key.size(); ++i) {
    chaining_key[i] = static_cast<std::uint8_t>(i);
  }
  Bytes dh(32);
  for (std::size_t i = 0; i < dh.size(); ++i) dh[i] = static_cast<std::uint8_t>(100 + i);
  struct Case {
    const char* name;
    Bytes input;
    std::array<const char*, 3> outputs;
  };
  const Case cases[] = {
      {"empty input, as in Split",
       {},
       {"7a38c34bf2b8738d7374ca77c44ecb309a11d2b2528304fa86052c365e722624",
        "1a17621f346abdc520746a9fb64d8eb03231d674fc15687537b0780fd9c060fd",
        "4eaf02809ac4b930ef63479de62275f1c55656e61f78a3cc653c18a2223d6c5f"}},
      {"32-byte input, as a shared secret",
       dh,
       {"e3b7e038799447459d13f6cc03b71555c0b32ee93354ebe4526ec98bc53b20a4",
        "ca06d8e46b509266c7c0594805ffb9c256348a33c642381348f047e452d239e2",
        "5ee952936bec1473c13db1cc92b8d8ba5ad2df7c77f07478731d48aa5530a000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HkdfPair pair = hkdf2(chaining_key, c.input);
    EXPECT_EQ(to_bytes(pair.first.span()), from_hex(c.outputs[0]));
    EXPECT_EQ(to_bytes(pair.second.span()), from_hex(c.outputs[1]));
    const HkdfTriple triple = hkdf3(chaining_key, c.input);
    EXPECT_EQ(to_bytes(triple.first.span()), from_hex(c.outputs[0]));
    EXPECT_EQ(to_bytes(triple.second.span()), from_hex(c.outputs[1]));
    EXPECT_EQ(to_bytes(triple.third.span()), from_hex(c.outputs[2]));
  }
}

}  // namespace
}  // namespace crypto::noise
