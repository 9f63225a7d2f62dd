/*
 * Keeps a profile's device secret as base64 text in the system's secure store and turns the
 * service's answers, which come by signal, into futures. Each operation goes through send, which
 * files a callback under a fresh request number before it calls the service; onFinished finds the
 * callback by that number and runs it, and the callbacks settle the promise. Stores on one service
 * hear each other's answers, so the number alone ties an answer to its operation. The secret's
 * encoded text is wiped once it has been used.
 */
#include "client/foundation/security/secure_device_secret_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPromise>
#include <QUuid>
#include <memory>

#include "client/foundation/security/secret_bytes.h"
#include "runner/services/platform_service_names.h"
#include "security_texts.h"

namespace tavrel::client::security {
namespace {

Q_LOGGING_CATEGORY(deviceSecretLog, "tavrel.device_secret")

// Every store in the process shares the one service and hears every answer,
// so request numbers are unique across stores.
int nextRequestNumber() {
  // Counts from 1 without a lock, since stores are used on the application's thread. If each store
  // counted for itself, two could both wait for request 1 and take the same answer.
  static int next = 0;
  return ++next;
}

using bridge::SecureStoreStep;

bridge::CallError storeError(SecureStoreStep step, int fault, QString message) {
  return bridge::CallError(bridge::SecureStoreError{
      fault == platform_services::kSecureStoreUnavailable ? bridge::SecureStoreFault::unavailable
                                                          : bridge::SecureStoreFault::other,
      step, std::move(message)});
}

// The step's failure when there is no service at all.
template <class T>
QFuture<bridge::Result<T>> failed(SecureStoreStep step) {
  // Finished before the future is handed out, so the caller has its result at once. T appears in
  // the return type alone and cannot be deduced, so callers name it.
  QPromise<bridge::Result<T>> promise;
  promise.start();
  promise.addResult(bridge::Result<T>(tavrel::make_unexpected(
      storeError(step, platform_services::kSecureStoreUnavailable, texts::noSecureStore()))));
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

// The length is checked first, then the alphabet, then the bytes themselves. A 32-byte secret, for
// example, is stored as 44 characters with one '=': the first 43 must be in the alphabet, and the
// decoded bytes must encode to the same 44 again.
std::optional<QByteArray> decodeStoredSecret(const QString& text) {
  if (text.isEmpty() || text.size() % 4 != 0) return std::nullopt;
  qsizetype padding = 0;
  if (text.endsWith(QStringLiteral("=="))) {
    padding = 2;
  } else if (text.endsWith(u'=')) {
    padding = 1;
  }
  // Stops short of the trailing padding, so a '=' anywhere else is refused: "AA==AAAA" has no
  // padding at its end and fails at index 2. The check must come before toLatin1, which replaces
  // characters that Latin-1 lacks.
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
    // "AB==" gets this far and decodes to one zero byte, but that byte encodes to "AA==", so the
    // text is refused.
    QByteArray again = decoded.decoded.toBase64();
    canonical = again == latin;
    wipe(again);
  }
  wipe(latin);
  if (!canonical) {
    // Refused text may still hold key material, so what was decoded from it is zeroed before it is
    // let go.
    wipe(decoded.decoded);
    return std::nullopt;
  }
  return std::move(decoded.decoded);
}

SecureDeviceSecretStore::SecureDeviceSecretStore(QString key, QObject* service)
    : key_(std::move(key)), service_(service) {
  if (service_) {
    // The service is known here only as a QObject, so signal and slot are matched by their text at
    // run time. A change to either signature still compiles, but then no answer arrives and the
    // futures stay open.
    connect(service_, SIGNAL(finished(int, QString, QVariant, int)), this,
            SLOT(onFinished(int, QString, QVariant, int)));
  }
}

bool SecureDeviceSecretStore::send(const char* method, const QString& key, Answer answer,
                                   const QString& value, bool withValue) {
  // The QPointer is null when no service was given, and also once the service has been destroyed.
  if (!service_) return false;
  const int request = nextRequestNumber();
  // Filed before the call, because a direct call may emit `finished` before it returns, and
  // onFinished drops a number it does not find.
  waiting_.emplace(request, std::move(answer));
  // The method is found by name and argument types, and the result is false when the service has
  // no match. `withValue` therefore chooses the form with a third argument, so that an empty value
  // can still be written.
  const bool sent = withValue ? QMetaObject::invokeMethod(service_, method, Qt::DirectConnection,
                                                          Q_ARG(int, request), Q_ARG(QString, key),
                                                          Q_ARG(QString, value))
                              : QMetaObject::invokeMethod(service_, method, Qt::DirectConnection,
                                                          Q_ARG(int, request), Q_ARG(QString, key));
  if (!sent) waiting_.erase(request);
  return sent;
}

void SecureDeviceSecretStore::onFinished(int request, const QString& error, const QVariant& value,
                                         int fault) {
  auto found = waiting_.find(request);
  // The number belongs to another store, or was answered before.
  if (found == waiting_.end()) return;
  // Taken out of the map before it runs: the callback finishes a promise, and a step chained on
  // that may call send, which changes waiting_.
  Answer answer = std::move(found->second);
  waiting_.erase(found);
  answer(error, value, fault);
}

QFuture<bridge::Result<std::optional<bridge::ByteList>>> SecureDeviceSecretStore::read() {
  using R = bridge::Result<std::optional<bridge::ByteList>>;
  // Shared because Answer is a std::function, which needs a copyable callable, while a QPromise
  // can only be moved.
  auto promise = std::make_shared<QPromise<R>>();
  promise->start();
  const bool sent =
      send("read", key_, [promise](const QString& error, const QVariant& value, int fault) {
        if (!error.isEmpty()) {
          promise->addResult(R(tavrel::make_unexpected(
              storeError(SecureStoreStep::read, fault,
                         texts::secureStoreFailed(QStringLiteral("read"), error)))));
        } else if (!value.isValid()) {
          // No failure of the store, yet the vault cannot open without it:
          // the one line that says why. Neither the entry's name nor any
          // key material goes into it.
          qCWarning(deviceSecretLog, "%s", qPrintable(texts::deviceSecretMissing()));
          promise->addResult(R(std::optional<bridge::ByteList>()));
        } else {
          QString text = value.toString();
          std::optional<QByteArray> secret = decodeStoredSecret(text);
          // The string shares its buffer with the one in the variant, so this zeroes the text that
          // the signal carries as well.
          wipe(text);
          if (secret) {
            // The decoded bytes have a single holder here, so makeSecret copies them into a buffer
            // that zeroes itself and wipes the source.
            promise->addResult(R(std::optional(makeSecret(std::move(*secret)))));
          } else {
            promise->addResult(R(tavrel::make_unexpected(
                bridge::CallError(bridge::CoreFailure{texts::storedSecretUnreadable()}))));
          }
        }
        promise->finish();
      });
  if (!sent) return failed<std::optional<bridge::ByteList>>(SecureStoreStep::read);
  return promise->future();
}

QFuture<bridge::Result<void>> SecureDeviceSecretStore::write(const bridge::ByteList& secret) {
  auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
  promise->start();
  // A null secret gives an empty text, which decodeStoredSecret refuses.
  QByteArray encoded = secret ? secret->toBase64() : QByteArray();
  // Held by pointer so that the callback and the refusal path below clear the same string.
  auto text = std::make_shared<QString>(QString::fromLatin1(encoded));
  wipe(encoded);
  const bool sent = send(
      "write", key_,
      [promise, text](const QString& error, const QVariant&, int fault) {
        // The store has its copy by now; ours, and any that shares its
        // buffer, is cleared.
        wipe(*text);
        if (error.isEmpty()) {
          promise->addResult(bridge::Result<void>());
        } else {
          promise->addResult(bridge::Result<void>(tavrel::make_unexpected(
              storeError(SecureStoreStep::write, fault,
                         texts::secureStoreFailed(QStringLiteral("write"), error)))));
        }
        promise->finish();
      },
      *text, true);
  // The callback was dropped without running, so its wipe has to happen here.
  if (!sent) {
    wipe(*text);
    return failed<void>(SecureStoreStep::write);
  }
  return promise->future();
}

QFuture<bridge::Result<void>> SecureDeviceSecretStore::remove() {
  auto promise = std::make_shared<QPromise<bridge::Result<void>>>();
  promise->start();
  const bool sent =
      send("remove", key_, [promise](const QString& error, const QVariant&, int fault) {
        if (error.isEmpty()) {
          promise->addResult(bridge::Result<void>());
        } else {
          promise->addResult(bridge::Result<void>(tavrel::make_unexpected(
              storeError(SecureStoreStep::remove, fault,
                         texts::secureStoreFailed(QStringLiteral("delete"), error)))));
        }
        promise->finish();
      });
  if (!sent) return failed<void>(SecureStoreStep::remove);
  return promise->future();
}

QFuture<bridge::Result<void>> SecureDeviceSecretStore::check() {
  // The three steps go to the service at once: its queue runs them in
  // order, and each answer only records the first failure.
  struct Probe {
    QPromise<bridge::Result<void>> promise;
    std::optional<bridge::CallError> failure;
  };
  auto probe = std::make_shared<Probe>();
  probe->promise.start();
  const QString key = QString::fromLatin1(kStoreCheckKeyPrefix) +
                      QString::number(QCoreApplication::applicationPid());
  // A fresh value for each check, so an entry left under the same key by an earlier process cannot
  // pass for the one just written.
  const QString value = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto fail = [probe](int fault, const QString& what, const QString& why) {
    // If the write fails, the read that follows will probably find nothing and report a failure
    // too; keeping the first names the cause and not its consequence.
    if (!probe->failure) {
      probe->failure =
          storeError(SecureStoreStep::check, fault, texts::secureStoreCheckFailed(what, why));
    }
  };
  const bool written = send(
      "write", key,
      [fail](const QString& error, const QVariant&, int fault) {
        if (!error.isEmpty()) fail(fault, QStringLiteral("write"), error);
      },
      value, true);
  const bool read =
      written &&
      send("read", key, [fail, value](const QString& error, const QVariant& stored, int fault) {
        if (!error.isEmpty()) return fail(fault, QStringLiteral("read"), error);
        if (!stored.isValid() || stored.toString() != value) {
          fail(platform_services::kSecureStoreOtherFault, QStringLiteral("read"),
               QStringLiteral("the entry read back differs from the one written"));
        }
      });
  // The last answer settles the promise, so it relies on the service answering in order. The
  // removal is requested before the outcome of the write or the read matters, so a failed
  // comparison still clears the entry.
  const bool removed =
      read && send("remove", key, [fail, probe](const QString& error, const QVariant&, int fault) {
        if (!error.isEmpty()) fail(fault, QStringLiteral("delete"), error);
        probe->promise.addResult(probe->failure ? bridge::Result<void>(tavrel::make_unexpected(
                                                      std::move(*probe->failure)))
                                                : bridge::Result<void>());
        probe->promise.finish();
      });
  if (!written) return failed<void>(SecureStoreStep::check);
  // The callback that finishes the promise was not queued, so the promise is finished here;
  // otherwise the caller would wait without end.
  if (!removed) {
    // The service took part of the probe and then refused a call: its
    // answers still come, and nothing waits for them.
    probe->promise.addResult(bridge::Result<void>(tavrel::make_unexpected(
        storeError(SecureStoreStep::check, platform_services::kSecureStoreOtherFault,
                   texts::noSecureStore()))));
    probe->promise.finish();
  }
  return probe->promise.future();
}

}  // namespace tavrel::client::security
