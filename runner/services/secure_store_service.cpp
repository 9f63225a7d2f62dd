#include "runner/services/secure_store_service.h"

#include <qt6keychain/keychain.h>

#include <QLoggingCategory>

#include "runner/services/platform_service_names.h"

namespace tavrel::runner::services {
namespace {

// The service name of every entry; the keys name the entries inside it.
constexpr auto kServiceName = "Tavrel";

template <class Job>
Job* new_job(QObject* parent, const QString& key) {
  auto* job = new Job(QString::fromLatin1(kServiceName), parent);
  job->setAutoDelete(true);
  // Without a secure store the job must fail: the device secret may never
  // land in a plain settings file.
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

Q_LOGGING_CATEGORY(secureStoreLog, "tavrel.secure_store")

const char* faultName(int fault) {
  switch (fault) {
    case platform_services::kSecureStoreEntryMissing:
      return "entry absent";
    case platform_services::kSecureStoreUnavailable:
      return "store unavailable";
    default:
      return "other fault";
  }
}

int faultOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return platform_services::kSecureStoreOk;
    case QKeychain::EntryNotFound:
      return platform_services::kSecureStoreEntryMissing;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return platform_services::kSecureStoreUnavailable;
    case QKeychain::OtherError:
      // The Secret Service's own refusals have codes of their own; this is
      // what a session bus with no store on it, no bus at all, or a store
      // that never replies gives.
      return platform_services::kSecureStoreUnavailable;
    case QKeychain::CouldNotDeleteEntry:
      break;
  }
  return platform_services::kSecureStoreOtherFault;
}

}  // namespace

void SecureStoreService::read(int request, const QString& key) {
  enqueue([this, request, key] {
    auto* job = new_job<QKeychain::ReadPasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
      // An absent entry is an answer, not a failure: no error, no value.
      if (job->error() == QKeychain::EntryNotFound)
        return done(request, "read", {}, {}, platform_services::kSecureStoreEntryMissing);
      if (job->error() != QKeychain::NoError)
        return done(request, "read", job->errorString(), {}, faultOf(job->error()));
      done(request, "read", {}, job->textData(), platform_services::kSecureStoreOk);
    });
    job->start();
  });
}

void SecureStoreService::write(int request, const QString& key, const QString& value) {
  enqueue([this, request, key, value] {
    auto* job = new_job<QKeychain::WritePasswordJob>(this, key);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
      const bool ok = job->error() == QKeychain::NoError;
      done(request, "write", ok ? QString() : job->errorString(), {}, faultOf(job->error()));
    });
    job->start();
  });
}

void SecureStoreService::remove(int request, const QString& key) {
  enqueue([this, request, key] {
    auto* job = new_job<QKeychain::DeletePasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
      const bool ok =
          job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
      done(request, "remove", ok ? QString() : job->errorString(), {},
           ok ? platform_services::kSecureStoreOk : faultOf(job->error()));
    });
    job->start();
  });
}

void SecureStoreService::enqueue(std::function<void()> job) {
  waiting_.push_back(std::move(job));
  if (!running_) startNext();
}

void SecureStoreService::startNext() {
  if (waiting_.empty()) return;
  running_ = true;
  std::function<void()> job = std::move(waiting_.front());
  waiting_.pop_front();
  job();
}

void SecureStoreService::done(int request, const char* step, const QString& error,
                              const QVariant& value, int fault) {
  running_ = false;
  // The store's own text names its failure, never the value or the key.
  if (!error.isEmpty()) {
    qCWarning(secureStoreLog, "%s failed (%s): %s", step, faultName(fault), qPrintable(error));
  }
  Q_EMIT finished(request, error, value, fault);
  startNext();
}

}  // namespace tavrel::runner::services
