#include "client/foundation/files/file_transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavrel::client::files {
namespace {

FileError failure(const QString& detail) { return FileFailure{detail}; }

FileError tooLarge(qint64 maxBytes) { return errors::FileTooLarge{maxBytes}; }

// Every saved file may name patients: it is readable and writable by its
// owner alone.
constexpr QFileDevice::Permissions kExportPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// `path` as the file system's calls spell it.
std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The written bytes reach the disk before the file takes the chosen name.
bool flushedToDisk(int handle) {
#ifdef Q_OS_WIN
  return ::_commit(handle) == 0;
#else
  return ::fsync(handle) == 0;
#endif
}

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
  // The temporary file is made beside `path` with the owner's modes only
  // (QTemporaryFile creates it so, whatever the umask), and those modes go
  // with it through the rename: no moment exists where the content, or the
  // file that will receive it, is open to others. QSaveFile would create it
  // under the umask, or copy the modes of the file it replaces.
  const QFileInfo target(path);
  QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!file.open()) return tavrel::make_unexpected(failure(file.errorString()));
  if (!file.setPermissions(kExportPermissions)) {
    return tavrel::make_unexpected(failure(file.errorString()));
  }
  if (file.write(bytes) != bytes.size() || !file.flush() || !flushedToDisk(file.handle())) {
    return tavrel::make_unexpected(failure(file.errorString()));
  }
  file.close();
  std::error_code error;
  std::filesystem::rename(nativePath(file.fileName()), nativePath(path), error);
  if (error) return tavrel::make_unexpected(failure(QString::fromStdString(error.message())));
  // Renamed: there is nothing left for the destructor to remove.
  file.setAutoRemove(false);
  return {};
}

}  // namespace tavrel::client::files
