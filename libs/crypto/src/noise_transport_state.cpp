#include "crypto/noise_transport_state.h"

#include <utility>

namespace crypto::noise {

TransportState::TransportState(CipherState sending, CipherState receiving)
    : sending_(std::move(sending)), receiving_(std::move(receiving)) {}

tavrel::Expected<std::vector<std::uint8_t>, Failure> TransportState::encrypt(
    std::span<const std::uint8_t> plaintext) {
  return sending_.encrypt_with_ad({}, plaintext);
}

tavrel::Expected<void, Failure> TransportState::encrypt_in_place(std::span<std::uint8_t> buffer) {
  return sending_.encrypt_with_ad_in_place({}, buffer);
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> TransportState::decrypt(
    std::span<const std::uint8_t> message) {
  return receiving_.decrypt_with_ad({}, message);
}

tavrel::Expected<void, Failure> TransportState::decrypt_into(std::span<const std::uint8_t> message,
                                                             std::span<std::uint8_t> out) {
  return receiving_.decrypt_with_ad_into({}, message, out);
}

}  // namespace crypto::noise
