#pragma once

#include <QString>

// The French texts of biometric unlock, selected by the kind's name
// ("faceId", "touchId", "fingerprint"; any other name is the generic
// kind).
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::security::texts {

QString biometricUnlockLabel(const QString& kind);
QString biometricLockedOut(const QString& kind);
QString biometricInvalidated(const QString& kind);
QString biometricUnavailable(const QString& kind);
QString biometricEnableReason(const QString& kind);

}  // namespace tavrel::client::security::texts
