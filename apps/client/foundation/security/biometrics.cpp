/*
 * Supplies the names, the hash and the printable form of the biometric values, and a key store for
 * a system without biometrics. That store calls no platform service and keeps no state: its
 * methods wrap a fixed answer in a future that is finished before it is returned, so a caller can
 * chain on it as on a store that takes time.
 */
#include "client/foundation/security/biometrics.h"

#include <QHashFunctions>
#include <QPromise>

namespace tavrel::client::security {
namespace {

template <class T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

QFuture<BiometricResult<void>> unavailable() {
  return ready(BiometricResult<void>(tavrel::make_unexpected(
      BiometricError(BiometricFailure{BiometricFailureReason::unavailable}))));
}

}  // namespace

QString nameOf(BiometricKind kind) {
  switch (kind) {
    case BiometricKind::faceId:
      return QStringLiteral("faceId");
    case BiometricKind::touchId:
      return QStringLiteral("touchId");
    case BiometricKind::fingerprint:
      return QStringLiteral("fingerprint");
    case BiometricKind::generic:
      break;
  }
  // Reached for `generic` and also for a number outside the enum. This text equals none of the
  // three names that byKind compares, so it selects the general wording.
  return QStringLiteral("generic");
}

// Mixes in the same two fields that the defaulted operator== compares, so equal values get equal
// hashes, as QHash requires.
size_t qHash(const BiometricSupport& support, size_t seed) {
  return qHashMulti(seed, static_cast<int>(support.status), static_cast<int>(support.kind));
}

QString toString(const BiometricFailure& failure) {
  QString name;
  switch (failure.reason) {
    case BiometricFailureReason::cancelled:
      name = QStringLiteral("cancelled");
      break;
    case BiometricFailureReason::lockedOut:
      name = QStringLiteral("lockedOut");
      break;
    case BiometricFailureReason::invalidated:
      name = QStringLiteral("invalidated");
      break;
    case BiometricFailureReason::unavailable:
      name = QStringLiteral("unavailable");
      break;
    default:
      // A reason beyond the named ones prints as its index: 5 gives "BiometricFailure(5)".
      name = QString::number(static_cast<int>(failure.reason));
      break;
  }
  return QStringLiteral("BiometricFailure(%1)").arg(name);
}

QFuture<BiometricSupport> NoBiometricKeyStore::support() {
  return ready(BiometricSupport{BiometricStatus::unsupported, BiometricKind::generic});
}

QFuture<BiometricResult<bridge::ByteList>> NoBiometricKeyStore::read(const BiometricPrompt&) {
  return ready(BiometricResult<bridge::ByteList>(tavrel::make_unexpected(
      BiometricError(BiometricFailure{BiometricFailureReason::unavailable}))));
}

QFuture<BiometricResult<void>> NoBiometricKeyStore::write(const bridge::ByteList&,
                                                          const BiometricPrompt&) {
  return unavailable();
}

QFuture<BiometricResult<void>> NoBiometricKeyStore::remove() {
  return ready(BiometricResult<void>());
}

}  // namespace tavrel::client::security
