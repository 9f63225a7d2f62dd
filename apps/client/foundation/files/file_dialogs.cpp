/*
 * Turns a dialog service that answers by signal into futures. Each request gets a number that is
 * passed to the service's method, and its promise waits in `pending_` under that number until
 * `answered` brings the paths back. Requests that cannot be placed return a future that has
 * already failed.
 */
#include "client/foundation/files/file_dialogs.h"

namespace tavrel::client::files {
namespace {

QFuture<FileResult<QStringList>> failed(const QString& detail) {
  QPromise<FileResult<QStringList>> promise;
  promise.start();
  promise.addResult(
      FileResult<QStringList>(tavrel::make_unexpected(FileError(FileFailure{detail}))));
  promise.finish();
  return promise.future();
}

}  // namespace

PlatformFileDialogs::PlatformFileDialogs(QObject* service, QObject* parent)
    : QObject(parent), service_(service) {
  // The service is known only as a QObject, so the connection is made by signature text and
  // resolved at run time.
  if (service_ != nullptr) {
    connect(service_, SIGNAL(answered(int, QStringList)), this, SLOT(answered(int, QStringList)));
  }
}

QFuture<FileResult<QStringList>> PlatformFileDialogs::openFile(const QVariantList& typeGroups) {
  return ask("openFile", typeGroups, nullptr);
}

QFuture<FileResult<QStringList>> PlatformFileDialogs::saveFile(const QVariantList& typeGroups,
                                                               const QString& proposedName) {
  return ask("saveFile", typeGroups, &proposedName);
}

QFuture<FileResult<QStringList>> PlatformFileDialogs::ask(const char* method,
                                                          const QVariantList& typeGroups,
                                                          const QString* proposedName) {
  // The guarded pointer is also null once the service has been destroyed, not only when none was
  // given.
  if (service_ == nullptr) return failed(QStringLiteral("no file-dialog service"));
  // Process-wide, since every client shares the one service and its answers.
  static int nextRequest = 0;
  const int request = ++nextRequest;
  QString refusal;
  const bool called =
      proposedName == nullptr
          ? QMetaObject::invokeMethod(service_, method, Q_RETURN_ARG(QString, refusal),
                                      Q_ARG(int, request), Q_ARG(QVariantList, typeGroups))
          : QMetaObject::invokeMethod(service_, method, Q_RETURN_ARG(QString, refusal),
                                      Q_ARG(int, request), Q_ARG(QVariantList, typeGroups),
                                      Q_ARG(QString, *proposedName));
  if (!called) return failed(QStringLiteral("the file-dialog service has no ") + method);
  if (!refusal.isEmpty()) return failed(refusal);
  auto promise = std::make_shared<QPromise<FileResult<QStringList>>>();
  promise->start();
  // Only accepted requests are recorded, so a failed or refused one leaves no entry behind.
  pending_.insert(request, promise);
  return promise->future();
}

void PlatformFileDialogs::answered(int request, const QStringList& paths) {
  // `take` removes the entry, so a repeated answer finds a null promise and is ignored like a
  // foreign one.
  const auto promise = pending_.take(request);
  if (promise == nullptr) return;  // another client's request
  promise->addResult(FileResult<QStringList>(paths));
  promise->finish();
}

}  // namespace tavrel::client::files
