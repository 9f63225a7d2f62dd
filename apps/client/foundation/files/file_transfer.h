#pragma once

#include <QByteArray>
#include <QFuture>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/files/file_dialogs.h"
#include "client/foundation/files/file_types.h"

// Files enter and leave only through the user: a file to read is chosen in
// the system's open dialog, a produced file is saved where the user says.
// Cancelling is no failure: none for the importer, false for the exporter.
//
// Thread rules: the application's thread only; results complete there.
namespace tavrel::client::files {

class FileImporter {
 public:
  virtual ~FileImporter() = default;
  // The chosen file's bytes, none when cancelled; FileTooLarge past
  // `maxBytes` (a file of exactly `maxBytes` is accepted).
  virtual QFuture<FileResult<std::optional<QByteArray>>> pickOne(const FileType& type,
                                                                 qint64 maxBytes) = 0;
};

class FileExporter {
 public:
  virtual ~FileExporter() = default;
  // True once `file` is written and flushed where the user chose (a file
  // there is replaced whole), false when cancelled.
  virtual QFuture<FileResult<bool>> exportFile(const ExportFile& file) = 0;
};

class PlatformFileImporter : public FileImporter {
 public:
  explicit PlatformFileImporter(std::shared_ptr<PlatformFileDialogs> dialogs)
      : dialogs_(std::move(dialogs)) {}

  QFuture<FileResult<std::optional<QByteArray>>> pickOne(const FileType& type,
                                                         qint64 maxBytes) override;

  // The contents of `paths`, in order. Every length is compared with
  // `maxBytes` before anything is read, and no read takes more than
  // `maxBytes` + 1 bytes, so a file that grows (or a special file whose
  // length says nothing) still cannot pass the limit.
  static FileResult<std::vector<QByteArray>> readAll(const QStringList& paths, qint64 maxBytes);

 private:
  std::shared_ptr<PlatformFileDialogs> dialogs_;
};

class PlatformFileExporter : public FileExporter {
 public:
  explicit PlatformFileExporter(std::shared_ptr<PlatformFileDialogs> dialogs)
      : dialogs_(std::move(dialogs)) {}

  QFuture<FileResult<bool>> exportFile(const ExportFile& file) override;

  // Writes `bytes` at `path` through a temporary file renamed over it once
  // flushed, so a failed write leaves the old content. The file is the
  // owner's alone (0600 on POSIX systems) from its creation on, whatever the
  // umask and whatever the modes of a file it replaces.
  static FileResult<void> writeWhole(const QString& path, const QByteArray& bytes);

 private:
  std::shared_ptr<PlatformFileDialogs> dialogs_;
};

}  // namespace tavrel::client::files
