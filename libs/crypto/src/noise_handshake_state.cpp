#include "crypto/noise_handshake_state.h"

#include <algorithm>

#include "crypto/x25519.h"

namespace crypto::noise {
namespace {

enum class Token : std::uint8_t { kE, kEe, kPsk };

struct MessagePattern {
  std::array<Token, 3> tokens;
  std::size_t count;
  std::span<const Token> view() const { return std::span(tokens.data(), count); }
};

struct PatternSpec {
  std::string_view protocol_name;
  bool has_psk;
  std::array<MessagePattern, 2> messages;  // initiator's, then responder's
};

constexpr std::size_t kMessageCount = 2;

// The NN family's message patterns, indexed by Pattern.
constexpr std::array<PatternSpec, 3> kPatterns{{
    {"Noise_NN_25519_ChaChaPoly_BLAKE2s",
     false,
     {{{{Token::kE}, 1}, {{Token::kE, Token::kEe}, 2}}}},
    {"Noise_NNpsk0_25519_ChaChaPoly_BLAKE2s",
     true,
     {{{{Token::kPsk, Token::kE}, 2}, {{Token::kE, Token::kEe}, 2}}}},
    {"Noise_NNpsk2_25519_ChaChaPoly_BLAKE2s",
     true,
     {{{{Token::kE}, 1}, {{Token::kE, Token::kEe, Token::kPsk}, 3}}}},
}};

const PatternSpec& spec(Pattern pattern) { return kPatterns[static_cast<std::size_t>(pattern)]; }

}  // namespace

std::string_view protocol_name(Pattern pattern) { return spec(pattern).protocol_name; }

HandshakeState::HandshakeState(Pattern pattern, Role role)
    : pattern_(pattern), role_(role), symmetric_(spec(pattern).protocol_name) {}

tavrel::Expected<HandshakeState, Failure> HandshakeState::create(
    Pattern pattern, Role role, std::span<const std::uint8_t> prologue,
    std::span<const std::uint8_t> preshared_key) {
  if (spec(pattern).has_psk) {
    if (preshared_key.size() != kPresharedKeySize) {
      return tavrel::make_unexpected(Failure::kInvalidPresharedKey);
    }
  } else if (!preshared_key.empty()) {
    return tavrel::make_unexpected(Failure::kUnusedPresharedKey);
  }
  HandshakeState state(pattern, role);
  if (!preshared_key.empty()) {
    state.preshared_key_ = SecretBytes<kPresharedKeySize>(
        std::span<const std::uint8_t, kPresharedKeySize>(preshared_key.data(), kPresharedKeySize));
  }
  state.symmetric_.mix_hash(prologue);
  return state;
}

tavrel::Unexpected<Failure> HandshakeState::fail(Failure failure) {
  failed_ = true;
  // Nothing of a failed handshake may be used again: drop every key now
  // rather than when the object goes.
  symmetric_ = SymmetricState(spec(pattern_).protocol_name);
  preshared_key_.clear();
  ephemeral_.private_key.clear();
  return tavrel::make_unexpected(failure);
}

bool HandshakeState::is_complete() const {
  return !failed_ && !split_done_ && message_index_ == kMessageCount;
}

bool HandshakeState::is_my_turn() const {
  if (failed_ || message_index_ >= kMessageCount) return false;
  const bool initiator_sends = message_index_ % 2 == 0;
  return initiator_sends == (role_ == Role::kInitiator);
}

tavrel::Expected<void, Failure> HandshakeState::check_turn(bool writing) const {
  if (failed_) return tavrel::make_unexpected(Failure::kHandshakeFailed);
  if (message_index_ >= kMessageCount) return tavrel::make_unexpected(Failure::kHandshakeComplete);
  if (is_my_turn() != writing) return tavrel::make_unexpected(Failure::kOutOfTurn);
  return {};
}

tavrel::Expected<void, Failure> HandshakeState::set_ephemeral_key(
    std::span<const std::uint8_t, kDhSize> private_key) {
  if (failed_) return tavrel::make_unexpected(Failure::kHandshakeFailed);
  if (has_ephemeral_) return tavrel::make_unexpected(Failure::kEphemeralKeyInUse);
  ephemeral_ = x25519_keypair_from_private(private_key);
  has_ephemeral_ = true;
  return {};
}

tavrel::Expected<void, Failure> HandshakeState::mix_dh() {
  // An all-zero result, which a small-order peer key forces, is refused:
  // that shared secret would be known to anyone.
  auto shared = x25519(ephemeral_.private_key.span(), remote_ephemeral_);
  if (!shared) return tavrel::make_unexpected(Failure::kInvalidPublicKey);
  symmetric_.mix_key(shared->span());
  return {};
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> HandshakeState::write_message(
    std::span<const std::uint8_t> payload) {
  if (auto turn = check_turn(true); !turn) return fail(turn.error());
  const PatternSpec& pattern = spec(pattern_);
  std::vector<std::uint8_t> message;
  for (const Token token : pattern.messages[message_index_].view()) {
    switch (token) {
      case Token::kE:
        if (!has_ephemeral_) {
          auto generated = x25519_generate();
          if (!generated) return fail(Failure::kRandomUnavailable);
          ephemeral_ = std::move(*generated);
          has_ephemeral_ = true;
        }
        message.insert(message.end(), ephemeral_.public_key.begin(), ephemeral_.public_key.end());
        symmetric_.mix_hash(ephemeral_.public_key);
        if (pattern.has_psk) symmetric_.mix_key(ephemeral_.public_key);
        break;
      case Token::kEe:
        if (auto mixed = mix_dh(); !mixed) return fail(mixed.error());
        break;
      case Token::kPsk:
        symmetric_.mix_key_and_hash(preshared_key_.span());
        break;
    }
  }
  const std::size_t tag = symmetric_.has_key() ? kTagSize : 0;
  if (payload.size() > kMaxMessageSize - message.size() - tag) {
    return fail(Failure::kMessageTooLong);
  }
  auto sealed = symmetric_.encrypt_and_hash(payload);
  if (!sealed) return fail(sealed.error());
  message.insert(message.end(), sealed->begin(), sealed->end());
  ++message_index_;
  return message;
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> HandshakeState::read_message(
    std::span<const std::uint8_t> message) {
  if (auto turn = check_turn(false); !turn) return fail(turn.error());
  if (message.size() > kMaxMessageSize) return fail(Failure::kMessageTooLong);
  const PatternSpec& pattern = spec(pattern_);
  std::span<const std::uint8_t> rest = message;
  for (const Token token : pattern.messages[message_index_].view()) {
    switch (token) {
      case Token::kE:
        if (rest.size() < kDhSize) return fail(Failure::kMessageTooShort);
        std::copy_n(rest.begin(), kDhSize, remote_ephemeral_.begin());
        rest = rest.subspan(kDhSize);
        symmetric_.mix_hash(remote_ephemeral_);
        if (pattern.has_psk) symmetric_.mix_key(remote_ephemeral_);
        break;
      case Token::kEe:
        if (auto mixed = mix_dh(); !mixed) return fail(mixed.error());
        break;
      case Token::kPsk:
        symmetric_.mix_key_and_hash(preshared_key_.span());
        break;
    }
  }
  auto payload = symmetric_.decrypt_and_hash(rest);
  if (!payload) return fail(payload.error());
  ++message_index_;
  return payload;
}

tavrel::Expected<HandshakeResult, Failure> HandshakeState::split() {
  if (failed_) return tavrel::make_unexpected(Failure::kHandshakeFailed);
  if (split_done_) return tavrel::make_unexpected(Failure::kHandshakeComplete);
  if (message_index_ < kMessageCount) return fail(Failure::kHandshakeIncomplete);
  auto [initiator_to_responder, responder_to_initiator] = symmetric_.split();
  HandshakeResult result{
      symmetric_.handshake_hash(),
      role_ == Role::kInitiator
          ? TransportState(std::move(initiator_to_responder), std::move(responder_to_initiator))
          : TransportState(std::move(responder_to_initiator), std::move(initiator_to_responder))};
  split_done_ = true;
  symmetric_ = SymmetricState(spec(pattern_).protocol_name);
  preshared_key_.clear();
  ephemeral_.private_key.clear();
  return result;
}

}  // namespace crypto::noise
