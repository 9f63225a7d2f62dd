/*
 * Keeps the accounting page's state in step with the chosen period and grouping, and runs its
 * exports. A preset is first resolved to dates, then reload() asks for the report; typed days and
 * a new grouping go straight to reload(). State is changed first and notify() called after;
 * announce() then compares a fresh snapshot with the previous one and emits the signals of what
 * differs. Answers arrive later through resume(), so each continuation checks that the controller
 * is still in use before it writes state.
 */
#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"

#include <QPromise>
#include <utility>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_view_model.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::accounting {
namespace {

constexpr auto kExportFailed = u"L\u2019export a échoué.";
constexpr auto kExportSaved = u"Export enregistré";

QFuture<ExportResult> answered(ExportResult result) {
  return QtFuture::makeReadyFuture(std::move(result));
}

// An invalid date means that no day was chosen; a valid one becomes midnight at its start, in
// local time.
std::optional<QDateTime> dayOf(const QDate& day) {
  if (!day.isValid()) return std::nullopt;
  return QDateTime(day, QTime(0, 0));
}

}  // namespace

QString exportFailureMessage(const ExportFailure& failure) {
  // The error is a variant inside a variant. Only a CoreError within a CallError has a text of its
  // own; other call errors and file errors share the general sentence.
  if (const auto* call = std::get_if<CallError>(&failure)) {
    if (const auto* core = std::get_if<bridge::CoreError>(call)) return errors::errorMessage(*core);
  }
  return QString::fromUtf16(kExportFailed);
}

// The snapshot is taken in the initializer list by current(), which reads the other members.
// Members are initialized in declaration order, so shown_ must stay declared after them.
// announce() is connected before selectPreset() so that the first preset's notifications reach it.
AccountingController::AccountingController(
    std::shared_ptr<repositories::AccountingRepository> accounting,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures,
    std::shared_ptr<billing::BillingProfileStore> profiles,
    std::shared_ptr<files::FileExporter> exporter, timing::Clock& clock, QObject* parent)
    : ControllerBase(clock, parent),
      accounting_(std::move(accounting)),
      procedures_(std::move(procedures)),
      profiles_(std::move(profiles)),
      exporter_(std::move(exporter)),
      shown_(current()) {
  connect(this, &ControllerBase::changed, this, &AccountingController::announce);
  remoteChanges_ = procedures_->remoteChanges(this, [this] { reload(); });
  if (profiles_) {
    profileChanges_ = connect(profiles_.get(), &billing::BillingProfileStore::changed, this,
                              [this] { reload(); });
  }
  selectPreset(TimeframePreset::yearToDate);
}

// The virtual call made from a destructor resolves to this class's own version. Running it after
// an earlier dispose does no harm, since disconnecting a connection twice has no effect.
AccountingController::~AccountingController() { onDispose(); }

// The values are matched to the fields of Shown by position. A new field must be added at the same
// place in both, and compared in announce(), or its change goes untold.
AccountingController::Shown AccountingController::current() const {
  return Shown{loading_,         exporting_,  periodValid(), periodInvalid(),
               presetIndex(),    start(),     end(),         errorText(),
               grouping_,        tab_,        canExport(),   hasReport(),
               subtitle(),       hasGroups(), profileSet(),  notices(),
               statementLines(), receipts(),  recap()};
}

void AccountingController::announce() {
  // The snapshot is replaced before the first signal goes out, so a slot that causes another
  // change is compared with the new values and not with the old ones.
  const Shown was = std::exchange(shown_, current());
  if (was.loading != shown_.loading) emit loadingChanged();
  if (was.exporting != shown_.exporting) emit exportingChanged();
  if (was.periodValid != shown_.periodValid || was.periodInvalid != shown_.periodInvalid ||
      was.preset != shown_.preset || was.start != shown_.start || was.end != shown_.end)
    emit periodChanged();
  if (was.errorText != shown_.errorText) emit errorTextChanged();
  if (was.grouping != shown_.grouping) emit groupingChanged();
  if (was.tab != shown_.tab) emit tabChanged();
  if (was.canExport != shown_.canExport) emit canExportChanged();
  if (was.hasReport != shown_.hasReport || was.subtitle != shown_.subtitle ||
      was.hasGroups != shown_.hasGroups || was.profileSet != shown_.profileSet ||
      was.notices != shown_.notices || was.statementLines != shown_.statementLines ||
      was.receipts != shown_.receipts || was.recap != shown_.recap)
    emit reportChanged();
}

void AccountingController::onDispose() {
  disconnect(remoteChanges_);
  disconnect(profileChanges_);
}

QObject* AccountingController::profileStore() const { return profiles_.get(); }

// With no error stored this still gives the generic message, so the text alone does not tell
// whether a load failed.
QString AccountingController::errorText() const {
  return error_ ? errors::errorMessage(*error_) : errors::genericErrorMessage();
}

int AccountingController::presetIndex() const {
  return period_.preset() ? static_cast<int>(*period_.preset()) : -1;
}

QDate AccountingController::start() const {
  return period_.start() ? formatting::toQDate(*period_.start()) : QDate();
}

QDate AccountingController::end() const {
  return period_.end() ? formatting::toQDate(*period_.end()) : QDate();
}

// An export in progress makes this false, and exportFile() tests it as well, which is what keeps
// exports to one at a time.
bool AccountingController::canExport() const {
  return report_ && report_->totals().procedures() > 0 && !exporting_;
}

// Asks for the report of the current period and grouping. A success replaces the report and clears
// the error; a failure stores the error and leaves the last report in place.
QFuture<void> AccountingController::reload() {
  const auto range = period_.range();
  // The number is taken before the range is tested, so that emptying the period also outdates a
  // load still under way; its answer would otherwise bring a report back under a period without
  // dates.
  const auto ticket = loads_.advance();
  if (!range) {
    setReport(std::nullopt);
    error_.reset();
    loading_ = false;
    notify();
    return QtFuture::makeReadyFuture();
  }
  // Loading is raised only while there is no report to show; a later reload leaves the old figures
  // visible until the answer comes.
  if (!report_) loading_ = true;
  notify();
  return resume(accounting_->report(bridge::AccountingRequest(*range, grouping_)),
                [this, ticket](bridge::Result<AccountingReport> answer) {
                  // If load 1 is followed by load 2, the answer to 1 is dropped whichever arrives
                  // first, as its ticket is no longer the current one.
                  if (disposed() || !loads_.current(ticket)) return;
                  if (answer) {
                    setReport(std::move(*answer));
                    error_.reset();
                  } else {
                    error_ = answer.error();
                  }
                  loading_ = false;
                  notify();
                });
}

// The preset is stored and announced at once, before its dates are known; the report is asked for
// only when they arrive.
QFuture<void> AccountingController::selectPreset(TimeframePreset preset) {
  period_.setPreset(preset);
  notify();
  return resume(procedures_->resolveTimeframe(preset),
                [this, preset](bridge::Result<bridge::DateRange> dates) -> QFuture<void> {
                  // If another preset was chosen while this one was being resolved, its dates are
                  // dropped, so a slow answer cannot overwrite the newer choice.
                  if (disposed() || period_.preset() != preset || !dates) {
                    return QtFuture::makeReadyFuture();
                  }
                  period_.apply(*dates);
                  return reload();
                });
}

// Reloads even when the period has no complete range yet; reload() then clears the report, so no
// figures stay beside a period they do not belong to.
void AccountingController::setStart(const std::optional<QDateTime>& day) {
  period_.setStart(day);
  reload();
}

void AccountingController::setEnd(const std::optional<QDateTime>& day) {
  period_.setEnd(day);
  reload();
}

QFuture<void> AccountingController::setGrouping(std::optional<AccountingGrouping> grouping) {
  if (!grouping || *grouping == grouping_) return QtFuture::makeReadyFuture();
  // Not announced here: both paths of reload() call notify(), which also reports the new grouping.
  grouping_ = *grouping;
  return reload();
}

// The tab only changes what is shown, so no report is asked for.
void AccountingController::setTab(std::optional<AccountingTab> tab) {
  if (!tab || *tab == tab_) return;
  tab_ = *tab;
  notify();
}

// Fetches the file's bytes, then passes them to the exporter. The result is settled through a
// promise because it may come from either of two nested steps, and each path after the start must
// call finish() exactly once, or the caller waits without end.
QFuture<ExportResult> AccountingController::exportFile(AccountingExportKind kind) {
  const auto range = period_.range();
  if (!range || !canExport()) return answered(false);
  exporting_ = true;
  notify();

  auto promise = std::make_shared<QPromise<ExportResult>>();
  promise->start();
  QFuture<ExportResult> outcome = promise->future();
  // The exporting flag is lowered before the result is delivered, so code waiting on the future
  // already finds the page ready for another export. The promise is completed even after disposal.
  const auto finish = [this, promise](ExportResult result) {
    if (!disposed()) {
      exporting_ = false;
      notify();
    }
    promise->addResult(std::move(result));
    promise->finish();
  };
  // Range, grouping and file name are fixed here, so a period changed during the export affects
  // neither the contents nor the name.
  const bridge::AccountingExportRequest request(*range, grouping_, exportFormatOf(kind),
                                                contentsOf(kind));
  const QString name = accountingExportFileName(kind, *range);
  resume(accounting_->exportFile(accountingExportLabels(), request),
         [this, kind, name, finish](bridge::Result<bridge::ByteList> bytes) -> QFuture<void> {
           if (!bytes) {
             finish(tavrel::make_unexpected(ExportFailure(bytes.error())));
             return QtFuture::makeReadyFuture();
           }
           // The page was left while the bytes were being made: the exporter is not called, and
           // the answer is false, meaning nothing was written.
           if (disposed()) {
             finish(false);
             return QtFuture::makeReadyFuture();
           }
           const procedure_log::ExportKind fileKind = exportKindOf(kind);
           files::ExportFile file{**bytes, name, mimeTypeOf(fileKind), extensionOf(fileKind)};
           return resume(exporter_->exportFile(file), [finish](files::FileResult<bool> saved) {
             if (saved) {
               finish(*saved);
             } else {
               finish(tavrel::make_unexpected(ExportFailure(saved.error())));
             }
           });
         });
  return outcome;
}

// The report is set only through here, so that the entries list and the page's other figures come
// from the same one.
void AccountingController::setReport(std::optional<AccountingReport> report) {
  report_ = std::move(report);
  entries_.setReport(report_);
}

QStringList AccountingController::exportLabels() {
  QStringList labels;
  for (const AccountingExportKind kind : kAccountingExportKinds)
    labels << accountingExportMenuLabel(kind);
  return labels;
}

// Each option carries the enumeration's integer, the same number choosePreset() accepts; the order
// of the list is only the order of display.
QVariantList AccountingController::presetOptions() const {
  QVariantList out;
  for (const TimeframePreset preset : {TimeframePreset::thisMonth, TimeframePreset::yearToDate,
                                       TimeframePreset::last12Months, TimeframePreset::lastYear}) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{static_cast<int>(preset), l10n::timeframe(preset)}));
  }
  return out;
}

QString AccountingController::subtitle() const {
  return report_ ? reportSubtitle(*report_) : QString();
}

QVariantList AccountingController::notices() const {
  return report_ ? noticesOf(*report_) : QVariantList();
}

// The last argument uses the same test as the entries model: a highest rate above zero means
// redevance applies to this report.
QVariantList AccountingController::statementLines() const {
  if (!report_) return {};
  return totalsLines(
      report_->totals(), report_->profileSet(),
      formatting::AppFormats().rateSpan(report_->minRedevanceRate(), report_->maxRedevanceRate()),
      report_->maxRedevanceRate() > 0);
}

AccountingReceiptsView AccountingController::receipts() const {
  return report_ ? receiptsOf(*report_) : AccountingReceiptsView();
}

AccountingRecap AccountingController::recap() const {
  return report_ ? recapOf(*report_) : AccountingRecap();
}

void AccountingController::exportFromView(int kind, QQuickItem* messenger) {
  // detailCsv serves as the upper bound, so a kind placed after it in the enumeration would be
  // refused here until the bound is moved.
  if (kind < 0 || kind > static_cast<int>(AccountingExportKind::detailCsv)) return;
  // The export may outlast the page, so the host is held weakly and tested again before it is
  // used.
  const QPointer<QQuickItem> host(messenger);
  exportFile(static_cast<AccountingExportKind>(kind))
      .then(QCoreApplication::instance(), [host](ExportResult result) {
        if (result && !*result) return;
        const QString message =
            result ? QString::fromUtf16(kExportSaved) : exportFailureMessage(result.error());
        if (host) {
          // The method is found by name at run time, and its three arguments go as QVariant, the
          // type QML functions take for untyped parameters.
          QMetaObject::invokeMethod(host.data(), "present", Q_ARG(QVariant, message),
                                    Q_ARG(QVariant, QString()), Q_ARG(QVariant, QVariant()));
        }
      });
}

void AccountingController::choosePreset(int preset) {
  if (bridge::isTimeframePresetIndex(preset)) selectPreset(static_cast<TimeframePreset>(preset));
}

void AccountingController::chooseStart(const QDate& day) { setStart(dayOf(day)); }
void AccountingController::chooseEnd(const QDate& day) { setEnd(dayOf(day)); }

void AccountingController::chooseGrouping(int grouping) {
  if (bridge::isAccountingGroupingIndex(grouping)) {
    setGrouping(static_cast<AccountingGrouping>(grouping));
  }
}

void AccountingController::chooseTab(int tab) {
  // Tabs 0 and 1 are the accepted values; a third tab has to be admitted here too.
  if (tab == 0 || tab == 1) setTab(static_cast<AccountingTab>(tab));
}

}  // namespace tavrel::client::accounting
