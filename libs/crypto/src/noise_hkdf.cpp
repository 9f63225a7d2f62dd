#include "crypto/noise_hkdf.h"

#include <algorithm>
#include <array>

#include "crypto/blake2s.h"

namespace crypto::noise {
namespace {

// output_i = HMAC(temp_key, output_{i-1} || i), output_0 empty.
void expand(std::span<const std::uint8_t, kHashSize> temp_key,
            std::span<const std::uint8_t> previous, std::uint8_t index,
            std::span<std::uint8_t, kHashSize> out) {
  SecretBytes<kHashSize + 1> input;
  std::copy(previous.begin(), previous.end(), input.data());
  input.data()[previous.size()] = index;
  hmac_blake2s(temp_key, std::span<const std::uint8_t>(input.data(), previous.size() + 1), out);
}

}  // namespace

HkdfPair hkdf2(std::span<const std::uint8_t, kHashSize> chaining_key,
               std::span<const std::uint8_t> input_key_material) {
  SecretBytes<kHashSize> temp_key;
  hmac_blake2s(chaining_key, input_key_material, temp_key.span());
  HkdfPair out;
  expand(temp_key.span(), {}, 0x01, out.first.span());
  expand(temp_key.span(), out.first.span(), 0x02, out.second.span());
  return out;
}

HkdfTriple hkdf3(std::span<const std::uint8_t, kHashSize> chaining_key,
                 std::span<const std::uint8_t> input_key_material) {
  SecretBytes<kHashSize> temp_key;
  hmac_blake2s(chaining_key, input_key_material, temp_key.span());
  HkdfTriple out;
  expand(temp_key.span(), {}, 0x01, out.first.span());
  expand(temp_key.span(), out.first.span(), 0x02, out.second.span());
  expand(temp_key.span(), out.second.span(), 0x03, out.third.span());
  return out;
}

}  // namespace crypto::noise
