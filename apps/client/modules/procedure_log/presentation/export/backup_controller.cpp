/*
 * Runs the backup tab's three asynchronous jobs, create, pick and restore, and the flows that call
 * them and turn their results into signals. Each job raises its busy flag, notifies, and lowers
 * the flag through a local finish step on its success and failure paths. The flows add the guards,
 * the messages and the password dialog's signals. A picked file waits in pending_ between
 * startImport and the end of the restore, which is what lets a wrong password be tried again.
 * Continuations hold the controller through a QPointer and test it before use, since a future may
 * finish after the controller is gone.
 */
#include "client/modules/procedure_log/presentation/export/backup_controller.h"

#include <QPointer>
#include <utility>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/files/file_types.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/backup_dialogs.h"
#include "client/modules/procedure_log/presentation/export/data_page_log.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"

namespace tavrel::client::data_page {
namespace {

using async::andThen;
using async::mapped;
using async::readyFuture;
using bridge::Result;

// The core's minimum when it cannot be asked.
constexpr int kFallbackMinPasswordLength = 8;
constexpr auto kEncryptedExtension = "tavrel";
constexpr auto kEncryptedMimeType = "application/octet-stream";
constexpr auto kWorkbookMimeType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

QString extensionOf(BackupFormat format) {
  return format == BackupFormat::encrypted ? QString::fromLatin1(kEncryptedExtension)
                                           : QStringLiteral("xlsx");
}

// A BackupFailure nests two variants: the call error, and inside it the core's own error. Returns
// null for a file error or for another kind of call error. The pointer goes into `failure`, so it
// must not outlive it.
const bridge::CoreError* coreErrorOf(const BackupFailure& failure) {
  const auto* call = std::get_if<bridge::CallError>(&failure);
  return call ? std::get_if<bridge::CoreError>(call) : nullptr;
}

QStringList textsOf(const SummaryLines& lines) {
  QStringList texts;
  for (const SummaryLine& line : lines) texts << line.text;
  return texts;
}

}  // namespace

// Only two failures have a text of their own: an error reported by the core, and a file over the
// size limit. A file error of another kind ends in `fallback`.
QString backupFailureMessage(const BackupFailure& failure, const QString& fallback) {
  if (const bridge::CoreError* core = coreErrorOf(failure)) return errors::errorMessage(*core);
  if (const auto* file = std::get_if<files::FileError>(&failure)) {
    if (const auto* tooLarge = std::get_if<errors::FileTooLarge>(file))
      return errors::errorMessage(*tooLarge);
  }
  return fallback;
}

QString backupFileName(const QDateTime& now, BackupFormat format) {
  const QDate day = now.date();
  return QStringLiteral("sauvegarde_tavrel_") +
         tavrel::formatting::iso(
             bridge::CalendarDate(day.year(), quint32(day.month()), quint32(day.day()))) +
         QLatin1Char('.') + extensionOf(format);
}

// current() reads the repository and the state fields, so shown_ has to be declared after them in
// the class: members are initialised in declaration order. Starting from the real state means the
// first change announces only what differs.
BackupController::BackupController(std::shared_ptr<repositories::BackupRepository> backups,
                                   std::shared_ptr<files::FileExporter> exporter,
                                   std::shared_ptr<files::FileImporter> importer,
                                   StoreRefreshes refreshes, QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      backups_(std::move(backups)),
      exporter_(std::move(exporter)),
      importer_(std::move(importer)),
      refreshes_(std::move(refreshes)),
      shown_(current()) {
  connect(this, &ControllerBase::changed, this, &BackupController::announce);
}

// Asks the repository for the minimum length again, so a new minimum is noticed at the next change
// of the controller, not by itself.
BackupController::Shown BackupController::current() const {
  return Shown{format_, creating_, importing_, minPasswordLength(), unlockBusy_, unlockError_};
}

// shown_ is replaced before the first signal goes out, so a slot that causes another change is
// compared with the new state and doesn't announce the same difference twice.
void BackupController::announce() {
  const Shown was = std::exchange(shown_, current());
  if (was.format != shown_.format) emit formatChanged();
  if (was.creating != shown_.creating) emit creatingChanged();
  if (was.importing != shown_.importing) emit importingChanged();
  if (was.minPasswordLength != shown_.minPasswordLength) emit minPasswordLengthChanged();
  if (was.unlockBusy != shown_.unlockBusy) emit unlockBusyChanged();
  if (was.unlockError != shown_.unlockError) emit unlockErrorChanged();
}

// The fallback also covers a failed read, so the page and the password check have a usable number
// in both cases.
int BackupController::minPasswordLength() const {
  const Result<quint32> minimum = backups_->minPasswordChars();
  return minimum ? int(*minimum) : kFallbackMinPasswordLength;
}

QString BackupController::formatCaption() const {
  return format_ == BackupFormat::encrypted ? texts::formatEncryptedCaption()
                                            : texts::formatExcelCaption();
}

// Notifies even when the format is the same; announce then finds no difference and emits nothing.
void BackupController::setFormat(BackupFormat format) {
  format_ = format;
  notify();
}

// Three steps chained: the core makes the bytes, the exporter writes them, finish lowers the flag.
// A failure in either of the first two ends the chain with its error.
QFuture<BackupResult<bool>> BackupController::create(const QDateTime& now,
                                                     const std::optional<QString>& password) {
  creating_ = true;
  notify();
  // Taken once, because the user may pick another format while the core works; the bytes, the file
  // name, the extension and the media type must all agree.
  const BackupFormat format = format_;
  QPointer<BackupController> self(this);
  const auto finish = [self](BackupResult<bool> result) {
    if (self) {
      self->creating_ = false;
      self->notify();
    }
    return result;
  };
  QFuture<Result<bridge::ByteList>> bytes =
      format == BackupFormat::encrypted ? backups_->createEncrypted(password.value_or(QString()))
                                        : backups_->createWorkbook();
  return andThen(std::move(bytes), [self, now, format, finish](Result<bridge::ByteList> made) {
    if (!made) return readyFuture(finish(tavrel::make_unexpected(BackupFailure(made.error()))));
    // A page closed in the meantime gets no save dialog; the result is false, as for a file that
    // was not written.
    if (!self || self->disposed()) return readyFuture(finish(false));
    files::ExportFile file{
        *made ? QByteArray(**made) : QByteArray(), backupFileName(now, format),
        QString::fromLatin1(format == BackupFormat::encrypted ? kEncryptedMimeType
                                                              : kWorkbookMimeType),
        extensionOf(format)};
    return mapped(self->exporter_->exportFile(file), [finish](files::FileResult<bool> written) {
      if (!written) return finish(tavrel::make_unexpected(BackupFailure(written.error())));
      return finish(*written);
    });
  });
}

// g++ 12 takes the optional picked file inside the result's variant for
// maybe uninitialized once inlined; every path sets it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The result has three outcomes: an error, an empty optional when no file was chosen, or the file
// with its kind.
QFuture<BackupResult<std::optional<PickedBackup>>> BackupController::pick() {
  using Picked = BackupResult<std::optional<PickedBackup>>;
  importing_ = true;
  notify();
  QPointer<BackupController> self(this);
  const auto finish = [self](Picked result) {
    if (self) {
      self->importing_ = false;
      self->notify();
    }
    return result;
  };
  // The size limit is read before the dialog opens, because the importer needs it; if it can't be
  // read, no dialog is shown.
  const Result<quint32> maxBytes = backups_->maxBytes();
  if (!maxBytes)
    return readyFuture(finish(tavrel::make_unexpected(BackupFailure(maxBytes.error()))));
  return andThen(
      importer_->pickOne(files::backupFileType(), *maxBytes),
      [self, finish](files::FileResult<std::optional<QByteArray>> file) {
        if (!file) return readyFuture(finish(tavrel::make_unexpected(BackupFailure(file.error()))));
        // A cancelled dialog and a closed page give the same empty result, so the caller stays
        // silent for both.
        if (!*file || !self || self->disposed()) return readyFuture(finish(std::nullopt));
        const QByteArray bytes = **file;
        return mapped(self->backups_->fileKind(bridge::makeBytes(bytes)),
                      [bytes, finish](Result<bridge::BackupFileKind> kind) {
                        if (!kind)
                          return finish(tavrel::make_unexpected(BackupFailure(kind.error())));
                        return finish(std::optional(PickedBackup{bytes, *kind}));
                      });
      });
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

QFuture<Result<bridge::BackupImportReport>> BackupController::restore(
    const PickedBackup& picked, const std::optional<QString>& password) {
  using Report = Result<bridge::BackupImportReport>;
  importing_ = true;
  notify();
  QPointer<BackupController> self(this);
  // Copied so that the stores are reloaded after a successful merge even if the controller is
  // destroyed meanwhile.
  const StoreRefreshes refreshes = refreshes_;
  return andThen(backups_->importBackup(bridge::makeBytes(picked.bytes), password),
                 [self, refreshes](Report report) {
                   // The int is unused. The report is returned as the import gave it, and
                   // importing_ stays true until the reload has ended.
                   const auto finish = [self, report](int) {
                     if (self) {
                       self->importing_ = false;
                       self->notify();
                     }
                     return report;
                   };
                   if (!report) return readyFuture(finish(0));
                   // The stores hold the merged data before anyone hears of it.
                   return refreshAll(refreshes).then(QtFuture::Launch::Sync,
                                                     [finish] { return finish(0); });
                 });
}

// One error at a time: with a minimum of 8, "abc" confirmed as "abd" has both faults but shows
// only the length rule. `valid` ignores `attempted`, so it is already false before the first
// submit, while both texts are empty.
QVariantMap BackupController::newPasswordState(const QString& password, const QString& confirmation,
                                               bool attempted) const {
  const int minimum = minPasswordLength();
  const NewPasswordFaults faults = newPasswordFaults(password, confirmation, minimum);
  QString passwordError;
  QString confirmationError;
  if (attempted && faults.tooShort) passwordError = l10n::backupPasswordRule(minimum);
  if (attempted && !faults.tooShort && faults.mismatch)
    confirmationError = texts::passwordMismatch();
  return {{QStringLiteral("passwordError"), passwordError},
          {QStringLiteral("confirmationError"), confirmationError},
          {QStringLiteral("valid"), !faults.any()}};
}

// The view passes a plain int: 0 is encrypted and 1 is excel. Another number, such as 2, is
// ignored rather than cast to an enum value that doesn't exist.
void BackupController::chooseFormat(int format) {
  if (format == int(BackupFormat::encrypted) || format == int(BackupFormat::excel))
    setFormat(BackupFormat(format));
}

// Does nothing if the format is no longer the one the dialog was opened for.
void BackupController::createEncrypted(const QString& password) {
  if (format_ == BackupFormat::encrypted) runCreate(password);
}

void BackupController::createWorkbook() {
  if (format_ == BackupFormat::excel) runCreate(std::nullopt);
}

// A result of false, where no file was written, shows no message.
void BackupController::runCreate(const std::optional<QString>& password) {
  if (creating_ || importing_) return;
  QPointer<BackupController> self(this);
  create(QDateTime::currentDateTime(), password).then([self](BackupResult<bool> written) {
    if (!self || self->disposed()) return;
    if (!written) {
      logFailure("backup", failureKind(written.error()));
      emit self->message(backupFailureMessage(written.error(), texts::backupFailed()));
    } else if (*written) {
      emit self->message(texts::backupSaved());
    }
  });
}

void BackupController::startImport() {
  if (creating_ || importing_) return;
  QPointer<BackupController> self(this);
  pick().then([self](BackupResult<std::optional<PickedBackup>> picked) {
    if (!self || self->disposed()) return;
    if (!picked) {
      logFailure("import", failureKind(picked.error()));
      emit self->message(backupFailureMessage(picked.error(), texts::importFailed()));
      return;
    }
    if (!*picked) return;
    // Stored for both kinds, since restoreAndReport reads the file from pending_.
    self->pending_ = **picked;
    if (self->pending_->kind == bridge::BackupFileKind::encrypted) {
      // Clears what an earlier attempt left, so the dialog opens without an old error.
      self->unlockError_.clear();
      self->unlockBusy_ = false;
      self->notify();
      emit self->passwordRequested();
    } else {
      self->restoreAndReport(std::nullopt);
    }
  });
}

// Clearing the error first also makes a repeated wrong password visible: the text goes from empty
// to the same message again, which announce sees as a change.
void BackupController::submitPassword(const QString& password) {
  if (unlockBusy_ || password.isEmpty() || !pending_) return;
  unlockBusy_ = true;
  unlockError_.clear();
  notify();
  restoreAndReport(password);
}

// Ignored while a restore runs, because its outcome decides whether pending_ is kept for another
// try.
void BackupController::cancelPassword() {
  if (unlockBusy_) return;
  pending_.reset();
  unlockError_.clear();
  notify();
}

// pending_ must be set; both callers make sure of it. The local copy stays valid if a listener
// changes pending_ while restore notifies.
void BackupController::restoreAndReport(const std::optional<QString>& password) {
  const PickedBackup picked = *pending_;
  const bool withPassword = password.has_value();
  QPointer<BackupController> self(this);
  restore(picked, password).then([self, withPassword](Result<bridge::BackupImportReport> report) {
    if (!self || self->disposed()) return;
    // Not notified here: each branch below does so once its other fields are set, so the view sees
    // them change together.
    self->unlockBusy_ = false;
    if (!report) {
      // Kept in a local because `core` points into it.
      const BackupFailure failure(report.error());
      const bridge::CoreError* core = coreErrorOf(failure);
      // Only this error keeps pending_ and the dialog. It needs a password to have been given, as
      // a workbook import has no dialog to return to.
      if (withPassword && core && core->code() == bridge::CoreErrorCode::wrongBackupPassword) {
        // The dialog stays, with the text selected for the next try.
        self->unlockError_ = errors::errorMessage(*core);
        self->notify();
        emit self->passwordRejected();
        return;
      }
      logFailure("import", failureKind(failure));
      self->pending_.reset();
      self->notify();
      if (withPassword) emit self->passwordDialogDone();
      emit self->message(backupFailureMessage(failure, texts::importFailed()));
      return;
    }
    self->pending_.reset();
    self->unlockError_.clear();
    // The state is settled and the dialog told to close before the summary is sent.
    self->notify();
    if (withPassword) emit self->passwordDialogDone();
    emit self->imported(textsOf(importSummary(*report)));
  });
}

}  // namespace tavrel::client::data_page
