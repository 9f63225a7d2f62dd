#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <variant>

#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/procedure_log/period_selection.h"
#include "client/foundation/repositories/accounting_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_entries_model.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_labels.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"

namespace tavrel::client::billing {
class BillingProfileStore;
}

// The accounting page's state: the period (a preset resolved by the core,
// or two typed days), the grouping, the tab, the last report and the
// export in progress. Every figure is the core's; the controller only asks
// for the report of the chosen period and grouping, again after a remote
// change of the procedure log or any change of the billing profile, and
// hands an export's bytes to the save dialog.
//
// Loads are numbered: only the latest may write the state. A failed load
// keeps the last report. One export at a time.
//
// Thread rules: the application's thread only.
namespace tavrel::client::accounting {

using bridge::AccountingGrouping;
using bridge::AccountingReport;
using bridge::CallError;
using bridge::TimeframePreset;

// Why an export failed: the core, or writing the file.
using ExportFailure = std::variant<CallError, files::FileError>;
using ExportResult = tavrel::Expected<bool, ExportFailure>;

// The snack bar's text for a failed export: the core error's own text,
// else "L’export a échoué.".
QString exportFailureMessage(const ExportFailure& failure);

class AccountingController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the accounting route.")
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
  // The billing profile store, for the profile and redevance dialogs.
  Q_PROPERTY(QObject* profileStore READ profileStore CONSTANT FINAL)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged FINAL)
  // The period: a preset, or two typed days, valid or not.
  Q_PROPERTY(bool periodValid READ periodValid NOTIFY periodChanged FINAL)
  Q_PROPERTY(bool periodInvalid READ periodInvalid NOTIFY periodChanged FINAL)
  Q_PROPERTY(int preset READ presetIndex NOTIFY periodChanged FINAL)
  Q_PROPERTY(QDate start READ start NOTIFY periodChanged FINAL)
  Q_PROPERTY(QDate end READ end NOTIFY periodChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(int grouping READ groupingIndex NOTIFY groupingChanged FINAL)
  Q_PROPERTY(int tab READ tabIndex NOTIFY tabChanged FINAL)
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged FINAL)
  Q_PROPERTY(QVariantList presetOptions READ presetOptions CONSTANT FINAL)
  // The export menu's entries, in AccountingExportKind order.
  Q_PROPERTY(QStringList exportLabels READ exportLabels CONSTANT FINAL)
  // What the last report shows, all of it from that one report.
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged FINAL)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY reportChanged FINAL)
  Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY reportChanged FINAL)
  Q_PROPERTY(bool profileSet READ profileSet NOTIFY reportChanged FINAL)
  Q_PROPERTY(QVariantList notices READ notices NOTIFY reportChanged FINAL)
  Q_PROPERTY(QVariantList statementLines READ statementLines NOTIFY reportChanged FINAL)
  Q_PROPERTY(tavrel::client::accounting::AccountingReceiptsView receipts READ receipts NOTIFY
                 reportChanged FINAL)
  Q_PROPERTY(
      tavrel::client::accounting::AccountingRecap recap READ recap NOTIFY reportChanged FINAL)
  Q_PROPERTY(
      tavrel::client::accounting::AccountingEntriesModel* entries READ entries CONSTANT FINAL)

 public:
  // Subscribes to the remote changes and the profile, then selects the
  // year to date. Every collaborator outlives nothing it is given to: all
  // are shared, `profiles` may be null (no profile listener).
  AccountingController(std::shared_ptr<repositories::AccountingRepository> accounting,
                       std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                       std::shared_ptr<billing::BillingProfileStore> profiles,
                       std::shared_ptr<files::FileExporter> exporter,
                       timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~AccountingController() override;

  const procedure_log::PeriodSelection& period() const { return period_; }
  AccountingGrouping grouping() const { return grouping_; }
  AccountingTab tab() const { return tab_; }
  const std::optional<AccountingReport>& report() const { return report_; }
  const std::optional<CallError>& error() const { return error_; }
  bool loading() const { return loading_; }
  QObject* profileStore() const;
  bool exporting() const { return exporting_; }

  bool periodValid() const { return period_.range().has_value(); }
  bool periodInvalid() const { return period_.invalid(); }
  bool hasReport() const { return report_.has_value(); }
  QString errorText() const;
  int presetIndex() const;
  QDate start() const;
  QDate end() const;
  int groupingIndex() const { return static_cast<int>(grouping_); }
  int tabIndex() const { return static_cast<int>(tab_); }
  // A report with at least one procedure and no export running.
  bool canExport() const;
  // The presets as the page's choice: a design_system::ChoiceOption each.
  QVariantList presetOptions() const;
  static QStringList exportLabels();
  QString subtitle() const;
  bool hasGroups() const { return report_ && !report_->groups()->empty(); }
  bool profileSet() const { return report_ && report_->profileSet(); }
  QVariantList notices() const;
  QVariantList statementLines() const;
  AccountingReceiptsView receipts() const;
  AccountingRecap recap() const;
  AccountingEntriesModel* entries() { return &entries_; }

  QFuture<void> reload();
  QFuture<void> selectPreset(TimeframePreset preset);
  void setStart(const std::optional<QDateTime>& day);
  void setEnd(const std::optional<QDateTime>& day);
  QFuture<void> setGrouping(std::optional<AccountingGrouping> grouping);
  void setTab(std::optional<AccountingTab> tab);
  // True when a file was written, false when nothing was done or the save
  // dialog was cancelled; a failure of the core or of the write is the
  // error. `exporting` is reset in every case.
  QFuture<ExportResult> exportFile(AccountingExportKind kind);

  // From the page: indices of the enumerations, -1 or an invalid date for
  // none.
  Q_INVOKABLE void choosePreset(int preset);
  Q_INVOKABLE void chooseStart(const QDate& day);
  Q_INVOKABLE void chooseEnd(const QDate& day);
  Q_INVOKABLE void chooseGrouping(int grouping);
  Q_INVOKABLE void chooseTab(int tab);
  // Runs one export and tells its outcome on `messenger`, the snack-bar
  // host found before it started: "Export enregistré", nothing when
  // nothing was written, or the failure's text.
  Q_INVOKABLE void exportFromView(int kind, QQuickItem* messenger);

 signals:
  // Each after `changed`, when the values it notifies changed.
  void loadingChanged();
  void exportingChanged();
  void periodChanged();
  void errorTextChanged();
  void groupingChanged();
  void tabChanged();
  void canExportChanged();
  void reportChanged();

 protected:
  void onDispose() override;

 private:
  void setReport(std::optional<AccountingReport> report);
  // What the page was last told.
  struct Shown {
    bool loading;
    bool exporting;
    bool periodValid;
    bool periodInvalid;
    int preset;
    QDate start;
    QDate end;
    QString errorText;
    AccountingGrouping grouping;
    AccountingTab tab;
    bool canExport;
    bool hasReport;
    QString subtitle;
    bool hasGroups;
    bool profileSet;
    QVariantList notices;
    QVariantList statementLines;
    AccountingReceiptsView receipts;
    AccountingRecap recap;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed.
  void announce();

  const std::shared_ptr<repositories::AccountingRepository> accounting_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  const std::shared_ptr<billing::BillingProfileStore> profiles_;
  const std::shared_ptr<files::FileExporter> exporter_;
  procedure_log::PeriodSelection period_;
  AccountingGrouping grouping_ = AccountingGrouping::month;
  AccountingTab tab_ = AccountingTab::recap;
  std::optional<AccountingReport> report_;
  AccountingEntriesModel entries_;
  std::optional<CallError> error_;
  bool loading_ = true;
  bool exporting_ = false;
  controllers::Generation loads_;
  QMetaObject::Connection remoteChanges_;
  QMetaObject::Connection profileChanges_;
  Shown shown_;
};

}  // namespace tavrel::client::accounting
