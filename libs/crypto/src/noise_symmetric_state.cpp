#include "crypto/noise_symmetric_state.h"

#include <algorithm>

#include "crypto/blake2s.h"
#include "crypto/noise_hkdf.h"

namespace crypto::noise {

static_assert(kHashSize == kBlake2sHashSize);

SymmetricState::SymmetricState(std::string_view protocol_name) {
  const auto name =
      std::span(reinterpret_cast<const std::uint8_t*>(protocol_name.data()), protocol_name.size());
  if (name.size() <= kHashSize) {
    std::copy(name.begin(), name.end(), h_.begin());
  } else {
    h_ = blake2s(name);
  }
  chaining_key_ = SecretBytes<kHashSize>(std::span<const std::uint8_t, kHashSize>(h_));
}

void SymmetricState::mix_key(std::span<const std::uint8_t> input_key_material) {
  HkdfPair out = hkdf2(chaining_key_.span(), input_key_material);
  chaining_key_ = std::move(out.first);
  cipher_.initialize_key(out.second.span());
}

void SymmetricState::mix_hash(std::span<const std::uint8_t> data) {
  h_ = blake2s_concatenation({h_, data});
}

void SymmetricState::mix_key_and_hash(std::span<const std::uint8_t> input_key_material) {
  HkdfTriple out = hkdf3(chaining_key_.span(), input_key_material);
  chaining_key_ = std::move(out.first);
  mix_hash(out.second.span());
  cipher_.initialize_key(out.third.span());
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> SymmetricState::encrypt_and_hash(
    std::span<const std::uint8_t> plaintext) {
  auto ciphertext = cipher_.encrypt_with_ad(h_, plaintext);
  if (ciphertext) mix_hash(*ciphertext);
  return ciphertext;
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> SymmetricState::decrypt_and_hash(
    std::span<const std::uint8_t> ciphertext) {
  auto plaintext = cipher_.decrypt_with_ad(h_, ciphertext);
  if (plaintext) mix_hash(ciphertext);
  return plaintext;
}

std::pair<CipherState, CipherState> SymmetricState::split() const {
  const HkdfPair keys = hkdf2(chaining_key_.span(), {});
  std::pair<CipherState, CipherState> ciphers;
  ciphers.first.initialize_key(keys.first.span());
  ciphers.second.initialize_key(keys.second.span());
  return ciphers;
}

}  // namespace crypto::noise
