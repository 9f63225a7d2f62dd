#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QProcess>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/files/file_dialogs.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/repositories/backup_repository.h"
#include "client/foundation/repositories/erase_repository.h"
#include "client/foundation/repositories/export_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/security/vault_service.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "runner/services/file_dialog_service.h"

// The data page's controllers on the real core in a temporary data folder,
// either the fixture logbook that core-data-probe writes (its vault opened
// with the probe's PIN and device secret, the secret kept in memory) or a
// new empty vault; the runner's file-dialog service in its test mode
// answers the dialogs and logs them. The core is initialised once per
// process, and each case runs in its own.
namespace tavrel::client::data_page::testing {

using security::testing::MemorySecretStore;
using security::testing::wait;

inline const QString kProbePin = QStringLiteral("274915");

// The core's procedure log, counting calls, whose timeframe answers can be
// held back and released in any order.
class CountingProcedureLog : public repositories::CoreProcedureLogRepository {
 public:
  using CoreProcedureLogRepository::CoreProcedureLogRepository;

  QFuture<bridge::Result<bridge::DateRange>> resolveTimeframe(
      bridge::TimeframePreset preset) override {
    ++timeframeCalls;
    QFuture<bridge::Result<bridge::DateRange>> real =
        CoreProcedureLogRepository::resolveTimeframe(preset);
    if (!holdTimeframes) return real;
    auto promise = std::make_shared<QPromise<bridge::Result<bridge::DateRange>>>();
    promise->start();
    held.push_back({promise, real});
    return promise->future();
  }
  QFuture<bridge::Result<bridge::AnalyticsReport>> analytics(
      const bridge::AnalyticsRequest& request) override {
    ++analyticsCalls;
    return CoreProcedureLogRepository::analytics(request);
  }
  void release(size_t index) {
    auto& [promise, real] = held.at(index);
    promise->addResult(wait(real));
    promise->finish();
  }

  bool holdTimeframes = false;
  int timeframeCalls = 0;
  int analyticsCalls = 0;
  std::vector<std::pair<std::shared_ptr<QPromise<bridge::Result<bridge::DateRange>>>,
                        QFuture<bridge::Result<bridge::DateRange>>>>
      held;
};

class CountingExports : public repositories::CoreExportRepository {
 public:
  QFuture<bridge::Result<bridge::ExportPreview>> preview(const bridge::DateRange& range) override {
    ++previewCalls;
    return CoreExportRepository::preview(range);
  }
  QFuture<bridge::Result<bridge::ByteList>> exportFile(
      const bridge::ExportLabels& labels, const bridge::ExportRequest& request) override {
    ++exportCalls;
    requests.push_back(request);
    return CoreExportRepository::exportFile(labels, request);
  }
  int previewCalls = 0;
  int exportCalls = 0;
  std::vector<bridge::ExportRequest> requests;
};

class CountingBackups : public repositories::CoreBackupRepository {
 public:
  using CoreBackupRepository::CoreBackupRepository;
  QFuture<bridge::Result<bridge::BackupFileKind>> fileKind(const bridge::ByteList& bytes) override {
    ++coreCalls;
    return CoreBackupRepository::fileKind(bytes);
  }
  QFuture<bridge::Result<bridge::BackupImportReport>> importBackup(
      const bridge::ByteList& bytes, const std::optional<QString>& password) override {
    ++coreCalls;
    return CoreBackupRepository::importBackup(bytes, password);
  }
  int coreCalls = 0;
};

class DataPageTest : public ::testing::Test {
 protected:
  // `filled`: the probe's fixture logbook, else an empty new vault.
  void open(bool filled) {
    static int argc = 1;
    static char name[] = "data_page_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      app_ = std::make_unique<QGuiApplication>(argc, argv);
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(out_.isValid());
    if (filled) {
      QProcess probe;
      probe.start(QStringLiteral(TAVREL_DATA_PROBE), {QStringLiteral("fill"), data_.path()});
      ASSERT_TRUE(probe.waitForFinished(120000));
      ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    }
    const bridge::Result<void> ready = wait(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const bridge::Result<void> started = wait(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(started) << bridge::describe(started.error()).toStdString();
    vault_ = std::make_shared<security::VaultService>(
        std::make_shared<security::CoreVaultRepository>(), secrets_,
        std::make_shared<security::NoBiometricKeyStore>());
    if (filled) {
      QFile secret(QDir(data_.path()).filePath(QStringLiteral("device_secret")));
      ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
      secrets_->held = secret.readAll();
      const auto unlocked = wait(vault_->unlockWithPin(kProbePin));
      ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
    } else {
      const auto created = wait(vault_->create(kProbePin));
      ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    }
    dialogs_.setTestLog(dialogLog());
  }

  // Answers for the next dialogs: a path, "cancel", or the proposed name in
  // the output folder.
  void answer(const QVariantList& answers) { dialogs_.setTestAnswers(answers); }
  QVariant intoOutput() const { return QVariantMap{{QStringLiteral("folder"), out_.path()}}; }
  QString output(const QString& name) const { return QDir(out_.path()).filePath(name); }
  QString dialogLog() const { return QDir(out_.path()).filePath(QStringLiteral("dialogs.jsonl")); }
  QList<QJsonObject> dialogRequests() const {
    QFile log(dialogLog());
    QList<QJsonObject> out;
    if (!log.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : log.readAll().split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
  }
  // A copy kept for a person to look at, when the run keeps artefacts.
  static void keepArtefact(const QString& path) {
    const QString folder = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(path).fileName());
    QFile::remove(target);
    QFile::copy(path, target);
  }

  // core-data-probe's canonical dump of the logbook in `dir`, opened with
  // the probe's PIN and the device secret kept beside it; else what failed.
  static QString probeDump(const QString& dir) {
    QProcess probe;
    probe.start(QStringLiteral(TAVREL_DATA_PROBE), {QStringLiteral("dump"), dir});
    if (!probe.waitForFinished(120000)) return QStringLiteral("<the probe hung>");
    const QString out = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    return probe.exitCode() == 0 ? out : QStringLiteral("<dump failed: %1>").arg(out);
  }
  // This process's own logbook, as the probe dumps it: the core here keeps
  // its store locked, so the probe reads a copy of the data folder (the
  // files are quiet between calls), with the device secret beside it (the
  // vault has the probe's PIN).
  QString ownDump() {
    QTemporaryDir copy;
    if (!copy.isValid() || !secrets_->held) return QStringLiteral("<no copy>");
    const QDir from(data_.path());
    QDirIterator files(data_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      const QString target = QDir(copy.path()).filePath(from.relativeFilePath(path));
      QDir().mkpath(QFileInfo(target).path());
      if (!QFile::copy(path, target)) return QStringLiteral("<not copied: %1>").arg(path);
    }
    QFile secret(QDir(copy.path()).filePath(QStringLiteral("device_secret")));
    if (!secret.open(QIODevice::WriteOnly)) return QStringLiteral("<no secret>");
    secret.write(*secrets_->held);
    secret.close();
    return probeDump(copy.path());
  }

  // Runs `script` with Debian's python3 (where openpyxl is) and the arguments; its standard output.
  static QString python(const QString& script, const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TAVREL_PYTHON3),
                  QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(60000)) return QStringLiteral("<python hung>");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
  }

  static void settle(int ms = 50) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }

  std::unique_ptr<QGuiApplication> app_;
  QTemporaryDir data_;
  QTemporaryDir out_;
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<security::VaultService> vault_;
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  runner::services::FileDialogService dialogs_{nullptr};
  std::shared_ptr<files::PlatformFileDialogs> fileDialogs_ =
      std::make_shared<files::PlatformFileDialogs>(&dialogs_);
  std::shared_ptr<files::PlatformFileExporter> exporter_ =
      std::make_shared<files::PlatformFileExporter>(fileDialogs_);
  std::shared_ptr<files::PlatformFileImporter> importer_ =
      std::make_shared<files::PlatformFileImporter>(fileDialogs_);
};

// A spy on each property's notification, and the names of the properties
// notified since the last call, in declaration order.
class Notified {
 public:
  explicit Notified(QObject& object) : meta_(*object.metaObject()) {
    for (int i = meta_.propertyOffset(); i < meta_.propertyCount(); ++i)
      if (meta_.property(i).hasNotifySignal())
        spies_.push_back(std::make_unique<QSignalSpy>(&object, meta_.property(i).notifySignal()));
  }
  std::string take() {
    QStringList names;
    std::size_t spy = 0;
    for (int i = meta_.propertyOffset(); i < meta_.propertyCount(); ++i) {
      if (!meta_.property(i).hasNotifySignal()) continue;
      if (!spies_[spy]->isEmpty()) names << QString::fromLatin1(meta_.property(i).name());
      spies_[spy++]->clear();
    }
    return names.join(u' ').toStdString();
  }

 private:
  const QMetaObject& meta_;
  std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

}  // namespace tavrel::client::data_page::testing
