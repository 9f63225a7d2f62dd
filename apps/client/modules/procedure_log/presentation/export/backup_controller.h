#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <variant>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/repositories/backup_repository.h"
#include "client/modules/procedure_log/presentation/export/store_refresh.h"

// The backup tab's state and flows: a backup of the whole logbook written
// where the user says (encrypted with a password, or as a plain workbook
// after a confirmation), and a backup file picked, recognised and merged
// into this device's data, asking for its password when it has one.
//
// The creating and importing flags keep a backup and an import from
// running at once; a wrong password keeps the password dialog open. After
// `dispose` nothing is notified and no signal is emitted.
//
// Thread rules: the application's thread only.
namespace tavrel::client::data_page {

enum class BackupFormat : int { encrypted, excel };

// A picked file and the kind the core recognised in it.
struct PickedBackup {
  QByteArray bytes;
  bridge::BackupFileKind kind = bridge::BackupFileKind::workbook;
};

using BackupFailure = std::variant<bridge::CallError, files::FileError>;
template <class T>
using BackupResult = tavrel::Expected<T, BackupFailure>;

// The snack bar's text of a failure; `fallback` for anything the user
// cannot act on.
QString backupFailureMessage(const BackupFailure& failure, const QString& fallback);

// sauvegarde_tavrel_2025-03-31.tavrel, from the local date of `now`.
QString backupFileName(const QDateTime& now, BackupFormat format);

class BackupController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The data page's route makes its controller.")
  // The format and its caption, which follows it.
  Q_PROPERTY(int format READ formatIndex NOTIFY formatChanged FINAL)
  Q_PROPERTY(QString formatCaption READ formatCaption NOTIFY formatChanged FINAL)
  Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged FINAL)
  Q_PROPERTY(bool importing READ importing NOTIFY importingChanged FINAL)
  Q_PROPERTY(int minPasswordLength READ minPasswordLength NOTIFY minPasswordLengthChanged FINAL)
  Q_PROPERTY(bool unlockBusy READ unlockBusy NOTIFY unlockBusyChanged FINAL)
  Q_PROPERTY(QString unlockError READ unlockError NOTIFY unlockErrorChanged FINAL)

 public:
  // None of the collaborators is null; `refreshes` reload the catalogs and
  // the billing profile after an import.
  BackupController(std::shared_ptr<repositories::BackupRepository> backups,
                   std::shared_ptr<files::FileExporter> exporter,
                   std::shared_ptr<files::FileImporter> importer, StoreRefreshes refreshes,
                   QObject* parent = nullptr);

  BackupFormat format() const { return format_; }
  bool creating() const { return creating_; }
  bool importing() const { return importing_; }
  // The core's minimum, read anew at each use (8 when it cannot be read).
  int minPasswordLength() const;
  QString formatCaption() const;

  void setFormat(BackupFormat format);
  // Writes the backup of `format()`; `password` only for an encrypted one.
  // Whether the save dialog wrote the file.
  QFuture<BackupResult<bool>> create(const QDateTime& now, const std::optional<QString>& password);
  // The file chosen in the open dialog and its kind; none when cancelled.
  QFuture<BackupResult<std::optional<PickedBackup>>> pick();
  // Merges `picked` into the logbook, then reloads the shared stores.
  QFuture<bridge::Result<bridge::BackupImportReport>> restore(
      const PickedBackup& picked, const std::optional<QString>& password);

  // The flows, for the view.
  Q_INVOKABLE void chooseFormat(int format);
  // After the view's own dialog: the password chosen, or the confirmation
  // of a plain workbook.
  Q_INVOKABLE void createEncrypted(const QString& password);
  Q_INVOKABLE void createWorkbook();
  // Picks a file; a workbook is imported at once, an encrypted file asks
  // for its password (`passwordRequested`).
  Q_INVOKABLE void startImport();
  // The password dialog's submit and cancel.
  Q_INVOKABLE void submitPassword(const QString& password);
  Q_INVOKABLE void cancelPassword();
  // The new password dialog's error texts for its two fields, and whether
  // it may close with the password: {passwordError, confirmationError,
  // valid}. The errors show only once a submit was `attempted`.
  Q_INVOKABLE QVariantMap newPasswordState(const QString& password, const QString& confirmation,
                                           bool attempted) const;

 signals:
  // Each after `changed`, when the value it notifies changed.
  void formatChanged();
  void creatingChanged();
  void importingChanged();
  void minPasswordLengthChanged();
  void unlockBusyChanged();
  void unlockErrorChanged();
  // A text for the snack bar (a saved backup or a failure).
  void message(const QString& text);
  void passwordRequested();
  // The password was wrong: the dialog shows `unlockError` and selects
  // its text.
  void passwordRejected();
  // The password dialog closes (accepted or failed).
  void passwordDialogDone();
  // The logbook changed; `lines` is the report to show.
  void imported(const QStringList& lines);

 private:
  int formatIndex() const { return int(format_); }
  bool unlockBusy() const { return unlockBusy_; }
  QString unlockError() const { return unlockError_; }
  // What the page was last told.
  struct Shown {
    BackupFormat format;
    bool creating;
    bool importing;
    int minPasswordLength;
    bool unlockBusy;
    QString unlockError;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed.
  void announce();
  void runCreate(const std::optional<QString>& password);
  void restoreAndReport(const std::optional<QString>& password);

  const std::shared_ptr<repositories::BackupRepository> backups_;
  const std::shared_ptr<files::FileExporter> exporter_;
  const std::shared_ptr<files::FileImporter> importer_;
  const StoreRefreshes refreshes_;
  BackupFormat format_ = BackupFormat::encrypted;
  bool creating_ = false;
  bool importing_ = false;
  // The encrypted file waiting for its password.
  std::optional<PickedBackup> pending_;
  bool unlockBusy_ = false;
  QString unlockError_;
  Shown shown_;
};

}  // namespace tavrel::client::data_page
