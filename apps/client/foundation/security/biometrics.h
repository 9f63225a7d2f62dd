#pragma once

#include <QFuture>
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/record_list.h"

// Biometric unlock as the interface sees it: what the platform's biometric
// key store offers, why an attempt failed, what its dialog shows, and the
// store itself. This system's only store, NoBiometricKeyStore, reports
// biometrics as unsupported.
//
// Thread rules: the application's thread only.
namespace tavrel::client::security {

// Any further status a platform store reports means biometrics present
// but not set up.
enum class BiometricStatus { available, unsupported, notEnrolled };
enum class BiometricKind { faceId, touchId, fingerprint, generic };

// "faceId", "touchId", "fingerprint", or "generic": the key of the texts
// that depend on the kind.
QString nameOf(BiometricKind kind);

struct BiometricSupport {
  BiometricStatus status = BiometricStatus::unsupported;
  BiometricKind kind = BiometricKind::generic;
  bool operator==(const BiometricSupport&) const = default;
};
size_t qHash(const BiometricSupport& support, size_t seed = 0);

// Whether biometric unlock can be offered on this device. The default is
// the value that stands for none.
struct BiometricUnlock {
  BiometricSupport support;
  bool enabled = false;
  bool operator==(const BiometricUnlock&) const = default;
};

// What the platform's biometric dialog shows.
struct BiometricPrompt {
  QString title;
  QString cancelLabel;
};

// Indexes 0 to 3 as named; a platform store may report further reasons
// (4 and above), kept by their index.
enum class BiometricFailureReason : int {
  cancelled = 0,
  lockedOut = 1,
  invalidated = 2,
  unavailable = 3
};

struct BiometricFailure {
  BiometricFailureReason reason;
  bool operator==(const BiometricFailure&) const = default;
};
// "BiometricFailure(unavailable)".
QString toString(const BiometricFailure& failure);

// A biometric operation fails with the store's failure or a core call's.
using BiometricError = std::variant<BiometricFailure, bridge::CallError>;
template <class T>
using BiometricResult = tavrel::Expected<T, BiometricError>;

class BiometricKeyStore {
 public:
  virtual ~BiometricKeyStore() = default;
  virtual QFuture<BiometricSupport> support() = 0;
  // The key behind the prompt; fails with a BiometricFailure.
  virtual QFuture<BiometricResult<bridge::ByteList>> read(const BiometricPrompt& prompt) = 0;
  virtual QFuture<BiometricResult<void>> write(const bridge::ByteList& key,
                                               const BiometricPrompt& prompt) = 0;
  virtual QFuture<BiometricResult<void>> remove() = 0;
};

// Biometrics unsupported: support {unsupported, generic}; reading fails at
// once with unavailable; writing fails the same way; removing succeeds.
class NoBiometricKeyStore : public BiometricKeyStore {
 public:
  QFuture<BiometricSupport> support() override;
  QFuture<BiometricResult<bridge::ByteList>> read(const BiometricPrompt& prompt) override;
  QFuture<BiometricResult<void>> write(const bridge::ByteList& key,
                                       const BiometricPrompt& prompt) override;
  QFuture<BiometricResult<void>> remove() override;
};

}  // namespace tavrel::client::security
