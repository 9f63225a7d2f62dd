/*
 * Describes file types to the system's dialogs as maps with string keys. exportTypeGroup wraps one
 * file's extension and MIME type in a temporary FileType and passes it to typeGroup, the one place
 * where leading dots are stripped.
 */
#include "client/foundation/files/file_types.h"

namespace tavrel::client::files {
namespace {

QStringList withoutDots(const QStringList& extensions) {
  QStringList out;
  // Taken by value because the loop strips it in place: ".xlsx" becomes "xlsx" and the caller's
  // list stays unchanged.
  for (QString e : extensions) {
    while (e.startsWith(u'.')) e.remove(0, 1);
    out << e;
  }
  return out;
}

}  // namespace

const FileType& backupFileType() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const FileType kBackup{
      QStringLiteral("Tavrel"),
      {QStringLiteral("tavrel"), QStringLiteral("orvane"), QStringLiteral("xlsx")},
      {QStringLiteral("application/octet-stream"),
       QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
      {QStringLiteral("fr.tavrel.backup"),
       QStringLiteral("org.openxmlformats.spreadsheetml.sheet")}};
  return kBackup;
}

QVariantMap typeGroup(const FileType& type) {
  return {{QStringLiteral("label"), type.label},
          {QStringLiteral("extensions"), withoutDots(type.extensions)},
          {QStringLiteral("mimeTypes"), type.mimeTypes},
          {QStringLiteral("typeIdentifiers"), type.typeIdentifiers}};
}

QVariantMap exportTypeGroup(const ExportFile& file) {
  FileType type{file.extension.toUpper(), {file.extension}, {file.mimeType}, {}};
  return typeGroup(type);
}

}  // namespace tavrel::client::files
