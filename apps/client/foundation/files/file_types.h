#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <variant>

#include "expected/expected.h"

// What crosses between the user's files and the interface: the kind of
// file a dialog offers, a produced file to save, and how reading or
// writing one fails.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::errors {

// A chosen file is larger than `maxBytes`.
struct FileTooLarge {
  int64_t maxBytes = 0;
};

}  // namespace tavrel::client::errors

namespace tavrel::client::files {

struct FileType {
  QString label;           // the dialog's type filter
  QStringList extensions;  // without the dot
  QStringList mimeTypes;
  QStringList typeIdentifiers;  // for platforms that filter by type identifier
};

// The backup files: the encrypted backups (.tavrel, .orvane) and the
// workbook (.xlsx).
const FileType& backupFileType();

struct ExportFile {
  QByteArray bytes;
  QString fileName;  // proposed in the save dialog, extension included
  QString mimeType;
  QString extension;  // without the dot; also names the type filter
};

// The file system or the dialog failed; `detail` is for logs, never shown.
struct FileFailure {
  QString detail;
};

using FileError = std::variant<errors::FileTooLarge, FileFailure>;

template <class T>
using FileResult = tavrel::Expected<T, FileError>;

// The dialog's type group of `type`: {"label", "extensions", "mimeTypes",
// "typeIdentifiers"}, extensions without a leading dot.
QVariantMap typeGroup(const FileType& type);

// The save dialog's one group for `file`: its extension in upper case as
// label (CSV), that extension alone, its MIME type.
QVariantMap exportTypeGroup(const ExportFile& file);

}  // namespace tavrel::client::files
