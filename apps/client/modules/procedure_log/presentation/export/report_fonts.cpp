/*
 * Reads the report's three font files from one folder into memory. Loading stops at the first file
 * that fails, so a caller gets either every font or a text naming the file, never a partly filled
 * set.
 */
#include "client/modules/procedure_log/presentation/export/report_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tavrel::client::data_page {
namespace {

// Far above the three fonts (under 1 MiB each); a larger file is not ours.
constexpr qint64 kMaxFontBytes = 8 * 1024 * 1024;

tavrel::Expected<QByteArray, QString> readFont(const QDir& folder, const char* name) {
  QFile file(folder.filePath(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly))
    return tavrel::make_unexpected(QStringLiteral("cannot open ") + file.fileName());
  // Asking for one byte past the limit tells an oversized file from one of exactly 8388608 bytes,
  // which passes, without reading the rest. An empty result, from an empty file or a failed read,
  // is refused too.
  QByteArray bytes = file.read(kMaxFontBytes + 1);
  if (bytes.isEmpty() || bytes.size() > kMaxFontBytes)
    return tavrel::make_unexpected(QStringLiteral("unusable font ") + file.fileName());
  return bytes;
}

}  // namespace

QString ReportFonts::folder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/report_fonts"));
}

tavrel::Expected<ReportFonts, QString> ReportFonts::load(const QString& folder) {
  const QDir dir(folder);
  ReportFonts fonts;
  for (auto [name, into] :
       {std::pair{kReportRegularFont, &fonts.regular}, std::pair{kReportBoldFont, &fonts.bold},
        std::pair{kReportFallbackFont, &fonts.fallback}}) {
    auto bytes = readFont(dir, name);
    if (!bytes) return tavrel::make_unexpected(bytes.error());
    *into = std::move(*bytes);
  }
  return fonts;
}

}  // namespace tavrel::client::data_page
