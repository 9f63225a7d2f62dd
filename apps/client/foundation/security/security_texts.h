#pragma once

#include <QString>

// The English failure texts of the secure store, for logs and for the
// CoreFailure they travel in; the user sees the generic sentence. None
// of them ever holds a secret.
namespace tavrel::client::security::texts {

inline QString noSecureStore() {
  return QStringLiteral("the secure store is not available on this system");
}
inline QString secureStoreFailed(const QString& what, const QString& why) {
  return QStringLiteral("the secure store could not %1 the device secret: %2").arg(what, why);
}
inline QString secureStoreCheckFailed(const QString& what, const QString& why) {
  return QStringLiteral("the secure store could not %1 its probe entry: %2").arg(what, why);
}
inline QString deviceSecretMissing() {
  return QStringLiteral("the secure store holds no device secret for this profile");
}
inline QString storedSecretUnreadable() {
  return QStringLiteral("the stored device secret is not valid base64");
}

}  // namespace tavrel::client::security::texts
