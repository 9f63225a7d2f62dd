#include "services/secure_store_service.h"

#include <qt6keychain/keychain.h>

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

}  // namespace

void SecureStoreService::read(int request, const QString& key) {
  enqueue([this, request, key] {
    auto* job = new_job<QKeychain::ReadPasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
      if (job->error() == QKeychain::EntryNotFound) return done(request, {}, {});
      if (job->error() != QKeychain::NoError) return done(request, job->errorString(), {});
      done(request, {}, job->textData());
    });
    job->start();
  });
}

void SecureStoreService::write(int request, const QString& key, const QString& value) {
  enqueue([this, request, key, value] {
    auto* job = new_job<QKeychain::WritePasswordJob>(this, key);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
      done(request, job->error() == QKeychain::NoError ? QString() : job->errorString(), {});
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
      done(request, ok ? QString() : job->errorString(), {});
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

void SecureStoreService::done(int request, const QString& error, const QVariant& value) {
  running_ = false;
  Q_EMIT finished(request, error, value);
  startNext();
}

}  // namespace tavrel::runner::services
