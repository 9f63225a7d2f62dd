#include "runner/services/file_dialog_service.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

namespace tavrel::runner::services {
namespace {

constexpr auto kNoExtension = "a file type group needs at least one extension";
// The test answer that cancels the dialog.
constexpr auto kTestCancel = "cancel";
constexpr auto kNotAGroup = "a file type group must be a map with a label and extensions";

// "CSV (*.csv)" from {"label": "CSV", "extensions": ["csv"]}; empty with
// `error` set when the group allows nothing.
QString name_filter(const QVariant& group, QString& error) {
  if (group.metaType() != QMetaType::fromType<QVariantMap>()) {
    error = QString::fromLatin1(kNotAGroup);
    return {};
  }
  const QVariantMap map = group.toMap();
  QStringList patterns;
  for (const QVariant& extension : map.value(QStringLiteral("extensions")).toList()) {
    QString text = extension.toString().trimmed();
    while (text.startsWith(QLatin1Char('.'))) text.remove(0, 1);
    if (!text.isEmpty()) patterns << QStringLiteral("*.") + text;
  }
  if (patterns.isEmpty()) {
    error = QString::fromLatin1(kNoExtension);
    return {};
  }
  return map.value(QStringLiteral("label")).toString() + QStringLiteral(" (") +
         patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The paths a queued test answer gives for a request proposing
// `proposedName` (null for an open request).
QStringList test_paths(const QVariant& answer, const QString* proposedName) {
  if (answer.metaType() == QMetaType::fromType<QString>()) {
    const QString text = answer.toString();
    if (text == QLatin1String(kTestCancel)) return {};
    return {text};
  }
  if (answer.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QString folder = answer.toMap().value(QStringLiteral("folder")).toString();
    if (proposedName == nullptr || folder.isEmpty()) return {};
    return {QDir(folder).filePath(*proposedName)};
  }
  return answer.toStringList();
}

}  // namespace

QString FileDialogService::openFile(int request, const QVariantList& typeGroups) {
  return ask(request, typeGroups, nullptr);
}

QString FileDialogService::saveFile(int request, const QVariantList& typeGroups,
                                    const QString& proposedName) {
  return ask(request, typeGroups, &proposedName);
}

void FileDialogService::setTestAnswers(const QVariantList& answers) { testAnswers_ = answers; }

void FileDialogService::logRequest(const QVariantList& typeGroups,
                                   const QString* proposedName) const {
  if (testLog_.isEmpty()) return;
  QJsonObject line{
      {QStringLiteral("request"), proposedName ? QStringLiteral("save") : QStringLiteral("open")},
      {QStringLiteral("groups"), QJsonArray::fromVariantList(typeGroups)},
      {QStringLiteral("proposedName"),
       proposedName ? QJsonValue(*proposedName) : QJsonValue(QJsonValue::Null)}};
  QFile log(testLog_);
  if (log.open(QIODevice::WriteOnly | QIODevice::Append))
    log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

QString FileDialogService::initialFolder() const {
  if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) return lastFolder_;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QString FileDialogService::ask(int request, const QVariantList& typeGroups,
                               const QString* proposedName) {
  QStringList filters;
  for (const QVariant& group : typeGroups) {
    QString error;
    QString filter = name_filter(group, error);
    if (!error.isEmpty()) return error;
    filters << filter;
  }
  logRequest(typeGroups, proposedName);
  if (!testAnswers_.isEmpty()) {
    const QStringList paths = test_paths(testAnswers_.takeFirst(), proposedName);
    QTimer::singleShot(0, this, [this, request, paths] { Q_EMIT answered(request, paths); });
    return {};
  }
  // Owned by Qt once shown: it deletes itself when closed.
  auto* dialog = new QFileDialog();
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setNameFilters(filters);
  // Qt's own choice would be the working directory: for a program started
  // from its source tree, exports with patients' data would land there.
  dialog->setDirectory(initialFolder());
  if (proposedName != nullptr) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(*proposedName);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  connect(dialog, &QFileDialog::finished, this, [this, dialog, request](int result) {
    const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    if (!paths.isEmpty()) lastFolder_ = QFileInfo(paths.first()).absolutePath();
    Q_EMIT answered(request, paths);
  });
  // show() rather than open(): open() would lower the modality to the
  // dialog's parent window, and a dialog without a widget parent would then
  // block nothing. Neither runs a nested event loop.
  dialog->show();
  return {};
}

}  // namespace tavrel::runner::services
