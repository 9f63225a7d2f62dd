/*
 * Holds the choices of an export, keeps a preview of what the chosen period contains, and makes
 * the file and hands it to the exporter. Setters change a field and notify; `announce` then
 * compares a snapshot with the last one and emits the signals of the properties that differ. A new
 * period also reloads the preview, while the kind, the comparison and the sections leave it alone.
 * Answers arrive later, so their handlers hold the controller through a QPointer and check that it
 * still lives and isn't disposed before they use the answer.
 */
#include "client/modules/procedure_log/presentation/export/export_controller.h"

#include <QPointer>
#include <utility>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/async/future_steps.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/analytics_report_pdf.h"
#include "client/modules/procedure_log/presentation/export/data_page_log.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"
#include "client/modules/procedure_log/presentation/export/report_fonts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::data_page {
namespace {

using async::andThen;
using async::mapped;
using async::readyFuture;
using bridge::Comparison;
using bridge::DateRange;
using bridge::Result;

using Bytes = tavrel::Expected<QByteArray, ExportFailure>;

// A finished future without a value: `readyFuture` is given an int, which the `then` drops.
QFuture<void> done() {
  return readyFuture(0).then([](int) {});
}

// An invalid day becomes no date at all rather than an invalid QDateTime. `startOfDay` gives the
// day's first existing moment, which isn't 00:00 where a clock change skips midnight.
std::optional<QDateTime> localMidnight(const QDate& day) {
  if (!day.isValid()) return std::nullopt;
  return day.startOfDay();
}

QDate toDate(const std::optional<bridge::CalendarDate>& day) {
  return day ? tavrel::formatting::toQDate(*day) : QDate();
}

}  // namespace

// Success carries a bool: true was saved, false saved nothing and gives an empty text. Among the
// failures only a core error has a message of its own; the others share the general one.
QString exportOutcomeMessage(const ExportResult& result) {
  if (result) return *result ? texts::exportSaved() : QString();
  if (const auto* call = std::get_if<bridge::CallError>(&result.error())) {
    if (const auto* core = std::get_if<bridge::CoreError>(call)) return errors::errorMessage(*core);
  }
  return texts::exportFailed();
}

// The return after the switch serves a value outside the enum. Without a default case, a compiler
// that checks enum switches can point out a new kind left unhandled.
QString extensionOf(ExportKind kind) {
  switch (kind) {
    case ExportKind::excel:
      return QStringLiteral("xlsx");
    case ExportKind::csv:
      return QStringLiteral("csv");
    case ExportKind::pdf:
      return QStringLiteral("pdf");
  }
  return {};
}

QString mimeTypeOf(ExportKind kind) {
  switch (kind) {
    case ExportKind::excel:
      return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    case ExportKind::csv:
      return QStringLiteral("text/csv");
    case ExportKind::pdf:
      return QStringLiteral("application/pdf");
  }
  return {};
}

// Both bounds of the period stand in the name: a csv from S to E is called interventions_S_E.csv.
QString exportFileName(const DateRange& range, ExportKind kind) {
  return QStringLiteral("interventions_") + tavrel::formatting::iso(range.start()) +
         QLatin1Char('_') + tavrel::formatting::iso(range.end()) + QLatin1Char('.') +
         extensionOf(kind);
}

// `current()` already runs in the initializer list, so the members it reads must be declared
// before `shown_` in the class.
ExportController::ExportController(
    std::shared_ptr<repositories::ExportRepository> exports,
    std::shared_ptr<repositories::ProcedureLogRepository> procedureLog,
    std::shared_ptr<files::FileExporter> exporter, bool desktop, QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      exports_(std::move(exports)),
      procedureLog_(std::move(procedureLog)),
      exporter_(std::move(exporter)),
      desktop_(desktop),
      shown_(current()) {
  // Connected after the first snapshot is taken, so the first change is compared with the real
  // starting values.
  connect(this, &ControllerBase::changed, this, &ExportController::announce);
}

// The values are positional and must follow the order of the fields of `Shown`. The four flags in
// the inner braces are compared as one and share `contentsChanged`.
ExportController::Shown ExportController::current() const {
  return Shown{kind_,
               kindDescription(),
               comparison_,
               presetIndex(),
               startDate(),
               endDate(),
               journalSelected(),
               actsSelected(),
               statisticsSelected(),
               {includesStatistics(), includesActs(), containsPatientData(), sectionsMissing()},
               canExport(),
               exporting_,
               summary()};
}

void ExportController::announce() {
  // The new snapshot is in place before any signal goes out, so a slot that changes the controller
  // again is compared with these values, not the old ones.
  const Shown was = std::exchange(shown_, current());
  if (was.kind != shown_.kind || was.kindDescription != shown_.kindDescription) emit kindChanged();
  if (was.comparison != shown_.comparison) emit comparisonChanged();
  // One preset choice can emit this twice: at once for the index, then again when the resolved
  // dates are applied.
  if (was.preset != shown_.preset || was.startDate != shown_.startDate ||
      was.endDate != shown_.endDate)
    emit periodChanged();
  if (was.journalSelected != shown_.journalSelected) emit journalSelectedChanged();
  if (was.actsSelected != shown_.actsSelected) emit actsSelectedChanged();
  if (was.statisticsSelected != shown_.statisticsSelected) emit statisticsSelectedChanged();
  if (was.contents != shown_.contents) emit contentsChanged();
  if (was.canExport != shown_.canExport) emit canExportChanged();
  if (was.exporting != shown_.exporting) emit exportingChanged();
  if (was.summary != shown_.summary) emit summaryChanged();
}

// Each option's value is the preset's integer, which `choosePreset` takes back.
QVariantList ExportController::presets() {
  QVariantList out;
  for (auto preset : {bridge::TimeframePreset::thisMonth, bridge::TimeframePreset::yearToDate,
                      bridge::TimeframePreset::last12Months, bridge::TimeframePreset::lastYear})
    out << QVariant::fromValue(design_system::ChoiceOption{int(preset), l10n::timeframe(preset)});
  return out;
}

// Covers a controller destroyed without `onDispose` having run; cutting a connection that is
// already cut does nothing.
ExportController::~ExportController() { QObject::disconnect(remoteChanges_); }

// Call it once: a second call would overwrite the stored connection, and the first could no longer
// be cut through it. A remote change reloads the counts but doesn't resolve the preset's dates
// again.
void ExportController::start() {
  remoteChanges_ = procedureLog_->remoteChanges(this, [this] { refreshPreview(); });
  selectPreset(bridge::TimeframePreset::yearToDate);
}

void ExportController::onDispose() { QObject::disconnect(remoteChanges_); }

// The sections count for Excel alone: a PDF is made of statistics and a CSV is the journal alone,
// whatever is ticked.
bool ExportController::includesStatistics() const {
  switch (kind_) {
    case ExportKind::pdf:
      return true;
    case ExportKind::csv:
      return false;
    case ExportKind::excel:
      return hasSection(ExportSection::statistics);
  }
  return false;
}

bool ExportController::includesActs() const {
  return kind_ == ExportKind::excel && hasSection(ExportSection::acts);
}

// Must agree with what `fileBytes` puts in each file. A workbook with only the statistics section
// gives false; adding the journal or the acts turns it true.
bool ExportController::containsPatientData() const {
  switch (kind_) {
    case ExportKind::pdf:
      return false;
    case ExportKind::csv:
      return true;
    case ExportKind::excel:
      return hasSection(ExportSection::journal) || hasSection(ExportSection::acts);
  }
  return false;
}

bool ExportController::sectionsMissing() const {
  return kind_ == ExportKind::excel && sections_.empty();
}

// The preview is emptied at each refresh, so export stays off until the counts for the current
// period arrive, and also when they failed or are 0.
bool ExportController::canExport() const {
  return period().has_value() && !sectionsMissing() && preview_.has_value() &&
         preview_->procedureCount() > 0 && !exporting_;
}

// The order matters: a failure comes first, then an empty text while no answer is there, then the
// notice for 0 procedures, and only then the counts. Acts are mentioned only when the workbook
// will hold them.
QString ExportController::summary() const {
  if (previewError_) return errors::errorMessage(*previewError_);
  if (!preview_) return {};
  if (preview_->procedureCount() == 0) return texts::noProcedureInPeriod();
  QString text = l10n::exportPreviewProcedures(preview_->procedureCount());
  if (includesActs())
    text += texts::summarySeparator() + l10n::exportPreviewActs(preview_->actCount());
  return text;
}

QString ExportController::kindDescription() const { return l10n::exportKindDescription(kind_); }

// -1 stands for no preset, since the index is otherwise the preset's own integer.
int ExportController::presetIndex() const {
  return selection_.preset() ? int(*selection_.preset()) : -1;
}
QDate ExportController::startDate() const { return toDate(selection_.start()); }
QDate ExportController::endDate() const { return toDate(selection_.end()); }

QFuture<void> ExportController::refreshPreview() {
  const std::optional<DateRange> range = period();
  // Taken before the period is checked, so that a period made incomplete also cancels the answer
  // still on its way. If A is asked and then B, A's late answer no longer matches and is dropped.
  const controllers::Generation::Ticket generation = previewGeneration_.advance();
  // The old counts go before the new ones are asked for, otherwise they would stand beside a
  // period they don't describe and leave export enabled.
  preview_.reset();
  previewError_.reset();
  notify();
  if (!range || disposed()) return done();
  QPointer<ExportController> self(this);
  return mapped(exports_->preview(*range),
                [self, generation](Result<bridge::ExportPreview> answer) {
                  // A disposed controller, or one that asked again since, drops it.
                  if (!self || self->disposed() || !self->previewGeneration_.current(generation))
                    return 0;
                  if (answer) {
                    self->preview_ = *answer;
                  } else {
                    self->previewError_ = answer.error();
                  }
                  self->notify();
                  return 0;
                })
      .then([](int) {});
}

// The preset shows at once, while its dates come from the core later; the preview is asked for
// only when they are applied.
QFuture<void> ExportController::selectPreset(bridge::TimeframePreset preset) {
  selection_.setPreset(preset);
  notify();
  QPointer<ExportController> self(this);
  return andThen(procedureLog_->resolveTimeframe(preset),
                 [self, preset](Result<DateRange> range) -> QFuture<int> {
                   // A later preset or a typed date wins over this answer; a
                   // failed answer keeps the dates shown and loads nothing.
                   if (!self || self->disposed() || self->selection_.preset() != preset || !range)
                     return readyFuture(0);
                   self->selection_.apply(*range);
                   // Returning the preview's future makes the caller's future finish with the
                   // counts, not merely with the dates.
                   return self->refreshPreview().then([] { return 0; });
                 })
      .then([](int) {});
}

// No `notify` here, as `refreshPreview` notifies even when the period is incomplete.
void ExportController::setStart(const std::optional<QDateTime>& local) {
  selection_.setStart(local);
  refreshPreview();
}

void ExportController::setEnd(const std::optional<QDateTime>& local) {
  selection_.setEnd(local);
  refreshPreview();
}

// The preview depends on the period alone, so a new kind needs no request; notifying is enough to
// update the summary and the flags derived from the kind.
void ExportController::setKind(ExportKind kind) {
  kind_ = kind;
  notify();
}

void ExportController::setComparison(Comparison comparison) {
  comparison_ = comparison;
  notify();
}

// `erase` returns how many entries it removed: 0 means the section wasn't chosen, so it is added.
// The set survives a change of kind, so going from Excel to CSV and back finds the same sections.
void ExportController::toggleSection(ExportSection section) {
  if (!sections_.erase(section)) sections_.insert(section);
  notify();
}

// Reads the kind, comparison and sections when called. The handlers of the answers don't use the
// controller, so they can run after it is gone.
QFuture<Bytes> ExportController::fileBytes(const DateRange& range,
                                           const tavrel::formatting::AppFormats& formats) {
  // An answer that succeeds without a list counts as an empty file, not as a failure.
  const auto bytesOf = [](Result<bridge::ByteList> answer) -> Bytes {
    if (!answer) return tavrel::make_unexpected(ExportFailure(answer.error()));
    return *answer ? QByteArray(**answer) : QByteArray();
  };
  switch (kind_) {
    case ExportKind::excel: {
      const bridge::ExportContents contents(hasSection(ExportSection::journal),
                                            hasSection(ExportSection::acts),
                                            hasSection(ExportSection::statistics));
      return mapped(
          exports_->exportFile(
              l10n::exportLabels(),
              bridge::ExportRequest(range, comparison_, bridge::ExportFormat::xlsx, contents)),
          bytesOf);
    }
    case ExportKind::csv:
      // The journal alone, without comparison, whatever the sections say.
      return mapped(exports_->exportFile(
                        l10n::exportLabels(),
                        bridge::ExportRequest(range, Comparison::none, bridge::ExportFormat::csv,
                                              bridge::ExportContents(true, false, false))),
                    bytesOf);
    // The PDF is drawn here from an analytics report without filters, whereas the other kinds come
    // from the core as finished files.
    case ExportKind::pdf: {
      const bridge::AnalyticsRequest request(range, comparison_,
                                             bridge::makeList<bridge::CrossFilter>({}));
      return mapped(procedureLog_->analytics(request),
                    [formats](Result<bridge::AnalyticsReport> report) -> Bytes {
                      if (!report) return tavrel::make_unexpected(ExportFailure(report.error()));
                      // The time printed is when the report arrived, not when it was asked for.
                      const QDateTime generatedAt = QDateTime::currentDateTime();
                      auto fonts = ReportFonts::load();
                      if (!fonts)
                        return tavrel::make_unexpected(ExportFailure(ReportFailure{fonts.error()}));
                      auto pdf = buildAnalyticsReport(*fonts, formats, generatedAt, *report);
                      if (!pdf)
                        return tavrel::make_unexpected(ExportFailure(ReportFailure{pdf.error()}));
                      return *pdf;
                    });
    }
  }
  // Reached only by a value outside the enum, which ends as a failure rather than an empty file.
  return readyFuture(Bytes(tavrel::make_unexpected(ExportFailure(ReportFailure{}))));
}

// False also answers a call made while an export runs, because `canExport` is off as long as
// `exporting_` is set.
QFuture<ExportResult> ExportController::exportFile(const tavrel::formatting::AppFormats& formats) {
  const std::optional<DateRange> range = period();
  if (!range || !canExport()) return readyFuture(ExportResult(false));
  exporting_ = true;
  notify();
  // The kind and the period are copied because the user may change them while the file is made;
  // the name and type must match the bytes already requested.
  const ExportKind kind = kind_;
  QPointer<ExportController> self(this);
  // Each way out of the steps below passes through here, otherwise `exporting_` would stay set and
  // block later exports.
  const auto finish = [self](ExportResult result) {
    if (self) {
      self->exporting_ = false;
      self->notify();
    }
    return result;
  };
  return andThen(fileBytes(*range, formats), [self, kind, range, finish](Bytes bytes) {
    if (!bytes) return readyFuture(finish(tavrel::make_unexpected(bytes.error())));
    // A page left while the file was being made opens no save dialog.
    if (!self || self->disposed()) return readyFuture(finish(false));
    files::ExportFile file{*bytes, exportFileName(*range, kind), mimeTypeOf(kind),
                           extensionOf(kind)};
    // The exporter's false is passed on as a result, not a failure, and so ends without a message.
    return mapped(self->exporter_->exportFile(file), [finish](files::FileResult<bool> written) {
      if (!written) return finish(tavrel::make_unexpected(ExportFailure(written.error())));
      return finish(*written);
    });
  });
}

// The view sends plain integers, so they are checked before the cast; an unknown one is ignored.
void ExportController::choosePreset(int preset) {
  if (!bridge::isTimeframePresetIndex(preset)) return;
  selectPreset(bridge::TimeframePreset(preset));
}
void ExportController::chooseStart(const QDate& day) { setStart(localMidnight(day)); }
void ExportController::chooseEnd(const QDate& day) { setEnd(localMidnight(day)); }
// The bound assumes `pdf` is the last kind and the values run from 0 without gaps; a kind added
// after it must move the bound.
void ExportController::chooseKind(int kind) {
  if (kind >= 0 && kind <= int(ExportKind::pdf)) setKind(ExportKind(kind));
}
void ExportController::chooseComparison(int comparison) {
  if (bridge::isComparisonIndex(comparison)) setComparison(Comparison(comparison));
}
// Same assumption, with `statistics` as the last section.
void ExportController::toggle(int section) {
  if (section >= 0 && section <= int(ExportSection::statistics))
    toggleSection(ExportSection(section));
}
// A failure is logged even if the page has gone; the signal needs a live controller. It is also
// emitted with an empty text when nothing was saved.
void ExportController::runExport() {
  QPointer<ExportController> self(this);
  exportFile(tavrel::formatting::AppFormats()).then([self](ExportResult result) {
    if (!result) logFailure("export", failureKind(result.error()));
    if (self && !self->disposed()) emit self->exportFinished(exportOutcomeMessage(result));
  });
}

}  // namespace tavrel::client::data_page
