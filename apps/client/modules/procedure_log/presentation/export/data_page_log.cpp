#include "client/modules/procedure_log/presentation/export/data_page_log.h"

namespace tavrel::client::data_page {
namespace {

QString kindOf(const bridge::CallError& error) {
  // A core error's detail may quote an input; its code says enough.
  if (const auto* core = std::get_if<bridge::CoreError>(&error))
    return QStringLiteral("core: ") + bridge::toString(core->code());
  if (std::holds_alternative<bridge::SecureStoreError>(error))
    return QStringLiteral("secure store: ") + bridge::describe(error);
  return QStringLiteral("core: ") + bridge::describe(error);
}

QString kindOf(const files::FileError& error) {
  if (const auto* tooLarge = std::get_if<errors::FileTooLarge>(&error))
    return QStringLiteral("file: too large (%1 bytes at most)").arg(tooLarge->maxBytes);
  // The failure's text may hold the file's path, which the user named.
  return QStringLiteral("file: it could not be read or written");
}

// Fixed texts, or the path of one of the report's bundled fonts.
QString kindOf(const ReportFailure& error) { return QStringLiteral("report: ") + error.detail; }

}  // namespace

Q_LOGGING_CATEGORY(dataPageLog, "tavrel.data_page")

QString failureKind(const ExportFailure& failure) {
  return std::visit([](const auto& error) { return kindOf(error); }, failure);
}

QString failureKind(const BackupFailure& failure) {
  return std::visit([](const auto& error) { return kindOf(error); }, failure);
}

void logFailure(const char* what, const QString& kind) {
  qCWarning(dataPageLog, "%s failed: %s", what, qPrintable(kind));
}

}  // namespace tavrel::client::data_page
