#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "client/foundation/files/file_types.h"

// The runner's file-dialog service as the interface reaches it: a QObject
// of the platform registry, called through the meta-object system. Each
// request is answered later with the chosen paths (none when the user
// cancelled); a request the service refuses, or a missing service, fails.
//
// Thread rules: the application's thread only.
namespace tavrel::client::files {

class PlatformFileDialogs : public QObject {
  Q_OBJECT

 public:
  // `service` is borrowed and may go at any time; null means no dialogs.
  explicit PlatformFileDialogs(QObject* service, QObject* parent = nullptr);

  QFuture<FileResult<QStringList>> openFile(const QVariantList& typeGroups);
  QFuture<FileResult<QStringList>> saveFile(const QVariantList& typeGroups,
                                            const QString& proposedName);

 private:
  Q_SLOT void answered(int request, const QStringList& paths);
  QFuture<FileResult<QStringList>> ask(const char* method, const QVariantList& typeGroups,
                                       const QString* proposedName);

  QPointer<QObject> service_;
  QHash<int, std::shared_ptr<QPromise<FileResult<QStringList>>>> pending_;
};

}  // namespace tavrel::client::files
