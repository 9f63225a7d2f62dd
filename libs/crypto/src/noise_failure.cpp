#include "crypto/noise_failure.h"

#include "crypto/crypto_failure.h"

namespace crypto::noise {

std::string_view message(Failure failure) {
  switch (failure) {
    case Failure::kInvalidPresharedKey:
      return "the Noise pre-shared key must be 32 bytes";
    case Failure::kUnusedPresharedKey:
      return "the Noise handshake pattern takes no pre-shared key";
    case Failure::kEphemeralKeyInUse:
      return "the Noise ephemeral key is already in use";
    case Failure::kOutOfTurn:
      return "the Noise handshake message is out of turn";
    case Failure::kHandshakeComplete:
      return "the Noise handshake is already complete";
    case Failure::kHandshakeIncomplete:
      return "the Noise handshake is not complete";
    case Failure::kHandshakeFailed:
      return "the Noise handshake has failed and cannot continue";
    case Failure::kMessageTooShort:
      return "the Noise message is too short";
    case Failure::kMessageTooLong:
      return "the Noise message would exceed 65535 bytes";
    case Failure::kDecryptionFailed:
      return "the Noise message does not authenticate";
    case Failure::kNonceExhausted:
      return "the Noise cipher state has no nonce left";
    case Failure::kInvalidPublicKey:
      return "the peer's Noise ephemeral key is invalid";
    case Failure::kRandomUnavailable:
      // The random source's own text, kept where that source is defined.
      return crypto::message(CryptoFailure::kRandomUnavailable);
  }
  return "unknown Noise failure";
}

}  // namespace crypto::noise
