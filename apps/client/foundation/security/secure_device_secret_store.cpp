#include "secure_device_secret_store.h"

#include <QPromise>
#include <memory>

#include "secret_bytes.h"
#include "security_texts.h"

namespace tavrel::client::security {
namespace {

// Every store in the process shares the one service and hears every answer,
// so request numbers are unique across stores.
int nextRequestNumber() {
  static int next = 0;
  return ++next;
}

template <class T>
QFuture<bridge::Result<T>> failed(QString message) {
  QPromise<bridge::Result<T>> promise;
  promise.start();
  promise.addResult(bridge::Result<T>(
      tavrel::make_unexpected(bridge::CallError(bridge::CoreFailure{std::move(message)}))));
  promise.finish();
  return promise.future();
}

bool isBase64Character(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'+' || c == u'/';
}

}  // namespace

QString deviceSecretKey(const QString& profile) {
  return QString::fromLatin1(kDeviceSecretKeyPrefix) + profile;
}

std::optional<QByteArray> decodeStoredSecret(const QString& text) {
  if (text.isEmpty() || text.size() % 4 != 0) return std::nullopt;
  qsizetype padding = 0;
  if (text.endsWith(QStringLiteral("=="))) {
    padding = 2;
  } else if (text.endsWith(u'=')) {
    padding = 1;
  }
  for (qsizetype i = 0; i < text.size() - padding; ++i) {
    if (!isBase64Character(text[i])) return std::nullopt;
  }
  QByteArray latin = text.toLatin1();
  QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
  // The bits that padding leaves over must be zero: any other text decodes
  // to the same bytes, and only the canonical one is ours.
  bool canonical = false;
  if (decoded) {
    QByteArray again = decoded.decoded.toBase64();
    canonical = again == latin;
    wipe(again);
  }
  wipe(latin);
  if (!canonical) {
    wipe(decoded.decoded);
    return std::nullopt;
  }
  return std::move(decoded.decoded);
}

SecureDeviceSecretStore::SecureDeviceSecretStore(QString key, QObject* service)
    : key_(std::move(key)), service_(service) {
  if (service_) {
    connect(service_, SIGNAL(finished(int, QString, QVariant)), this,
            SLOT(onFinished(int, QString, QVariant)));
  }
}

bool SecureDeviceSecretStore::send(const char* method, Answer answer, const QString& value,
                                   bool withValue) {
  if (!service_) return false;
  const int request = nextRequestNumber();
  waiting_.emplace(request, std::move(answer));
  const bool sent =
      withValue
          ? QMetaObject::invokeMethod(service_, method, Qt::DirectConnection, Q_ARG(int, request),
                                      Q_ARG(QString, key_), Q_ARG(QString, value))
          : QMetaObject::invokeMethod(service_, method, Qt::DirectConnection, Q_ARG(int, request),
                                      Q_ARG(QString, key_));
  if (!sent) waiting_.erase(request);
  return sent;
}

void SecureDeviceSecretStore::onFinished(int request, const QString& error, const QVariant& value) {
  auto found = waiting_.find(request);
  if (found == waiting_.end()) return;
  Answer answer = std::move(found->second);
  waiting_.erase(found);
  answer(error, value);
}

QFuture<bridge::Result<std::optional<bridge::ByteList>>> SecureDeviceSecretStore::read() {
  using R = bridge::Result<std::optional<bridge::ByteList>>;
  auto promise = std::make_shared<QPromise<R>>();
  promise->start();
  const bool sent = send("read", [promise](const QString& error, const QVariant& value) {
    if (!error.isEmpty()) {
      promise->addResult(R(tavrel::make_unexpected(bridge::CallError(
          bridge::CoreFailure{texts::secureStoreFailed(QStringLiteral("read"), error)}))));
    } else if (!value.isValid()) {
      promise->addResult(R(std::optional<bridge::ByteList>()));
    } else {
      QString text = value.toString();
      std::optional<QByteArray> secret = decodeStoredSecret(text);
      wipe(text);
      if (secret) {
        promise->addResult(R(std::optional(makeSecret(std::move(*secret)))));
      } else {
        promise->addResult(R(tavrel::make_unexpected(
            bridge::CallError(bridge::CoreFailure{texts::storedSecretUnreadable()}))));
      }
    }
    promise->finish();
  });
  if (!sent) return failed<std::optional<bridge::ByteList>>(texts::noSecureStore());
  return promise->future();
}

QFuture<bridge::Result<void>> SecureDeviceSecretStore::write(const bridge::ByteList& secret) {
  auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
  promise->start();
  QByteArray encoded = secret ? secret->toBase64() : QByteArray();
  auto text = std::make_shared<QString>(QString::fromLatin1(encoded));
  wipe(encoded);
  const bool sent = send(
      "write",
      [promise, text](const QString& error, const QVariant&) {
        // The store has its copy by now; ours, and any that shares its
        // buffer, is cleared.
        wipe(*text);
        if (error.isEmpty()) {
          promise->addResult(bridge::Result<void>());
        } else {
          promise->addResult(bridge::Result<void>(tavrel::make_unexpected(bridge::CallError(
              bridge::CoreFailure{texts::secureStoreFailed(QStringLiteral("write"), error)}))));
        }
        promise->finish();
      },
      *text, true);
  if (!sent) {
    wipe(*text);
    return failed<void>(texts::noSecureStore());
  }
  return promise->future();
}

QFuture<bridge::Result<void>> SecureDeviceSecretStore::remove() {
  auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
  promise->start();
  const bool sent = send("remove", [promise](const QString& error, const QVariant&) {
    if (error.isEmpty()) {
      promise->addResult(bridge::Result<void>());
    } else {
      promise->addResult(bridge::Result<void>(tavrel::make_unexpected(bridge::CallError(
          bridge::CoreFailure{texts::secureStoreFailed(QStringLiteral("delete"), error)}))));
    }
    promise->finish();
  });
  if (!sent) return failed<void>(texts::noSecureStore());
  return promise->future();
}

}  // namespace tavrel::client::security
