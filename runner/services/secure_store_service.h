#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>

// The system's secure key-value store (the Secret Service on Linux, the
// credential store on Windows) through qtkeychain. Entries are texts under
// keys of the application's own service name. One job runs at a time; the
// others wait in order. A store that cannot be reached fails the job: no
// value is ever written to a plain file instead.
//
// Each request is answered once through `finished(request, error, value,
// fault)`: `error` is empty on success; `value` is the text read, or
// invalid when the key holds nothing (reads only); `fault` is the failure's
// kind (platform_service_names.h), so that a store that does not answer is
// told apart from one that holds nothing.
//
// Thread rules: main thread only.
namespace tavrel::runner::services {

class SecureStoreService : public QObject {
  Q_OBJECT

 public:
  explicit SecureStoreService(QObject* parent) : QObject(parent) {}

  Q_INVOKABLE void read(int request, const QString& key);
  // Replaces any previous value of `key`.
  Q_INVOKABLE void write(int request, const QString& key, const QString& value);
  // Succeeds also when `key` holds nothing.
  Q_INVOKABLE void remove(int request, const QString& key);

 Q_SIGNALS:
  void finished(int request, const QString& error, const QVariant& value, int fault);

 private:
  void enqueue(std::function<void()> job);
  void startNext();
  // `step` names the request ("read", "write", "remove") in the log line that
  // a failure leaves.
  void done(int request, const char* step, const QString& error, const QVariant& value, int fault);

  std::deque<std::function<void()>> waiting_;
  bool running_ = false;
};

}  // namespace tavrel::runner::services
