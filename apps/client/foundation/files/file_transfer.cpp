#include "client/foundation/files/file_transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrel::client::files {
namespace {

FileError failure(const QString& detail) { return FileFailure{detail}; }

FileError tooLarge(qint64 maxBytes) { return errors::FileTooLarge{maxBytes}; }

}  // namespace

QFuture<FileResult<std::optional<QByteArray>>> PlatformFileImporter::pickOne(const FileType& type,
                                                                             qint64 maxBytes) {
  return dialogs_->openFile({typeGroup(type)})
      .then([maxBytes](FileResult<QStringList> chosen) -> FileResult<std::optional<QByteArray>> {
        if (!chosen) return tavrel::make_unexpected(chosen.error());
        if (chosen->isEmpty()) return std::optional<QByteArray>();
        FileResult<std::vector<QByteArray>> read = readAll({chosen->first()}, maxBytes);
        if (!read) return tavrel::make_unexpected(read.error());
        return std::optional<QByteArray>(std::move(read->front()));
      });
}

FileResult<std::vector<QByteArray>> PlatformFileImporter::readAll(const QStringList& paths,
                                                                  qint64 maxBytes) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.exists()) return tavrel::make_unexpected(failure(QStringLiteral("no file ") + path));
    if (info.size() > maxBytes) return tavrel::make_unexpected(tooLarge(maxBytes));
  }
  std::vector<QByteArray> contents;
  contents.reserve(paths.size());
  for (const QString& path : paths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      return tavrel::make_unexpected(failure(file.errorString()));
    }
    QByteArray bytes;
    // A file may have grown since its length was read: one byte past the
    // limit is enough to know.
    while (bytes.size() <= maxBytes) {
      const QByteArray chunk = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), 1 << 20));
      if (chunk.isEmpty()) break;
      bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
      return tavrel::make_unexpected(failure(file.errorString()));
    }
    if (bytes.size() > maxBytes) return tavrel::make_unexpected(tooLarge(maxBytes));
    contents.push_back(std::move(bytes));
  }
  return contents;
}

QFuture<FileResult<bool>> PlatformFileExporter::exportFile(const ExportFile& file) {
  return dialogs_->saveFile({exportTypeGroup(file)}, file.fileName)
      .then([bytes = file.bytes](FileResult<QStringList> chosen) -> FileResult<bool> {
        if (!chosen) return tavrel::make_unexpected(chosen.error());
        if (chosen->isEmpty()) return false;
        FileResult<void> written = writeWhole(chosen->first(), bytes);
        if (!written) return tavrel::make_unexpected(written.error());
        return true;
      });
}

FileResult<void> PlatformFileExporter::writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return tavrel::make_unexpected(failure(file.errorString()));
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return tavrel::make_unexpected(failure(file.errorString()));
  }
  // commit() flushes to disk, then renames the temporary file over `path`.
  if (!file.commit()) return tavrel::make_unexpected(failure(file.errorString()));
  return {};
}

}  // namespace tavrel::client::files
