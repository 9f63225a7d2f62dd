#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

#include "client/foundation/security/device_secret_store.h"

// The device secret in the system's secure key-value store, through the
// runner's secure-store service (read, write and remove of one text under a
// key, answered by its `finished(request, error, value)` signal). The entry
// key is kDeviceSecretKeyPrefix followed by the profile name, so that two
// profiles on one machine keep two secrets; the value is the secret in
// standard base64 with padding, read back strictly. There is no fallback:
// without a secure store every operation fails, and the secret is never
// written anywhere else. The check's probe entry is kStoreCheckKeyPrefix
// followed by the process id, so that two running profiles never share it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::security {

// Frozen: existing entries are found under it.
inline constexpr char kDeviceSecretKeyPrefix[] = "orvane.device_secret.";

// The probe entry's key starts with this.
inline constexpr char kStoreCheckKeyPrefix[] = "tavrel.store_check.";

// The entry key of `profile`'s secret.
QString deviceSecretKey(const QString& profile);

// The secret read back from its stored text: standard alphabet, padded to
// a multiple of four, nothing else; none for any other text.
std::optional<QByteArray> decodeStoredSecret(const QString& text);

class SecureDeviceSecretStore : public QObject, public DeviceSecretStore {
  Q_OBJECT

 public:
  // `service` is the runner's secure-store service (borrowed; null when the
  // platform offers none, and then every operation fails).
  SecureDeviceSecretStore(QString key, QObject* service);

  const QString& key() const { return key_; }

  QFuture<bridge::Result<std::optional<bridge::ByteList>>> read() override;
  QFuture<bridge::Result<void>> write(const bridge::ByteList& secret) override;
  QFuture<bridge::Result<void>> remove() override;
  QFuture<bridge::Result<void>> check() override;

 private slots:
  void onFinished(int request, const QString& error, const QVariant& value, int fault);

 private:
  using Answer = std::function<void(const QString& error, const QVariant& value, int fault)>;
  // Sends `method` for `key` with the request's number first; false when
  // there is no service to take it.
  bool send(const char* method, const QString& key, Answer answer, const QString& value = QString(),
            bool withValue = false);

  const QString key_;
  QPointer<QObject> service_;
  std::map<int, Answer> waiting_;
  int nextRequest_ = 1;
};

}  // namespace tavrel::client::security
