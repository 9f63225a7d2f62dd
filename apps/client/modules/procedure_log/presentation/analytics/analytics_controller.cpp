/*
 * Turns the choices made on the analytics page into repository requests, and the answers into
 * values the page binds to. Period, comparison and filter choices store their value and end in
 * reload, which numbers the request; a preset first needs its range resolved. changedState raises
 * the revision and notifies, and announce then compares a fresh snapshot with the last one and
 * emits just the signals whose values differ. Changing the tab sends no request, as one report
 * serves all three.
 */
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"

#include <utility>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"
#include "client/modules/procedure_log/presentation/analytics/period_option.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_content.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::analytics {

using bridge::Comparison;
using bridge::TimeframePreset;

// `shown_` is declared last in the class, so current() in its initialiser reads members that are
// already built; declaring it earlier would break that. The starting values count as already told,
// and the first `changed` emits only what differs from them.
AnalyticsController::AnalyticsController(
    std::shared_ptr<repositories::ProcedureLogRepository> repository, QObject* store,
    timing::Clock& clock, QObject* parent)
    : ControllerBase(clock, parent),
      repository_(std::move(repository)),
      store_(store),
      shown_(current()) {
  connect(this, &ControllerBase::changed, this, &AnalyticsController::announce);
}

// The values are matched to the fields of Shown by position, so both lists must keep the same
// order.
AnalyticsController::Shown AnalyticsController::current() const {
  return Shown{section_,          presetIndex(), presetOptions(), comparison_, comparisonOptions(),
               comparisonLabel(), loading_,      hasReport(),     errorText(), subtitle(),
               filterChips(),     revision_};
}

void AnalyticsController::announce() {
  // The new snapshot is stored before the first signal goes out. A slot that changes the state
  // again is then compared with these values and doesn't repeat the old differences.
  const Shown was = std::exchange(shown_, current());
  if (was.section != shown_.section) emit sectionChanged();
  if (was.preset != shown_.preset || was.presetOptions != shown_.presetOptions)
    emit presetChanged();
  if (was.comparison != shown_.comparison || was.comparisonOptions != shown_.comparisonOptions ||
      was.comparisonLabel != shown_.comparisonLabel)
    emit comparisonChanged();
  if (was.loading != shown_.loading) emit loadingChanged();
  if (was.hasReport != shown_.hasReport) emit hasReportChanged();
  if (was.errorText != shown_.errorText) emit errorTextChanged();
  if (was.subtitle != shown_.subtitle) emit subtitleChanged();
  if (was.filterChips != shown_.filterChips) emit filterChipsChanged();
  if (was.revision != shown_.revision) emit revisionChanged();
}

AnalyticsController::~AnalyticsController() = default;

// A change signalled before the first range has resolved is harmless here: reload returns at once,
// and the report asked for later is a fresh one.
void AnalyticsController::start() {
  if (disposed()) return;
  remoteChanges_ = repository_->remoteChanges(this, [this] { reload(); });
  // The store is known only as a QObject, so the connection is made by signal and slot name. Qt
  // matches the names at run time: renaming either one still compiles but leaves the store
  // unheard.
  if (store_ != nullptr)
    storeChanges_ = connect(store_, SIGNAL(changed()), this, SLOT(reloadOnChange()));
  selectPreset(TimeframePreset::yearToDate);
}

void AnalyticsController::reloadOnChange() { reload(); }

// The store outlives this controller, so its connection is cut here rather than left to the
// store's end. If start never ran or there is no store, the connection is empty and disconnect
// does nothing.
void AnalyticsController::onDispose() {
  disconnect(remoteChanges_);
  disconnect(storeChanges_);
}

// The revision rises before the notification because announce compares it. The page needs it as a
// trigger, since content() is a method and has no change signal of its own.
void AnalyticsController::changedState() {
  ++revision_;
  notify();
}

// Replaces a comparison chosen earlier with the preset's default: thisMonth is set against the
// previous period, the other presets against the previous year. Choosing the same preset twice
// lets both answers through, and the ticket in reload then settles which report stays.
QFuture<void> AnalyticsController::selectPreset(TimeframePreset preset) {
  preset_ = preset;
  comparison_ =
      preset == TimeframePreset::thisMonth ? Comparison::previousPeriod : Comparison::previousYear;
  return resume(repository_->resolveTimeframe(preset),
                [this, preset](bridge::Result<bridge::DateRange> resolved) -> QFuture<void> {
                  // A range resolved for a preset the user has since left is
                  // stale. A failure keeps the old range and says nothing,
                  // unless there is nothing else to show: the very first
                  // range failing would otherwise leave the spinner forever.
                  if (disposed() || preset_ != preset) return QtFuture::makeReadyFuture();
                  if (!resolved) {
                    if (!range_ && !report_) {
                      error_.emplace(resolved.error());
                      loading_ = false;
                      changedState();
                    }
                    return QtFuture::makeReadyFuture();
                  }
                  range_ = *resolved;
                  return reload();
                });
}

// An empty `preset_` differs from every preset, so a range still being resolved for an earlier
// choice is dropped when it arrives. presetIndex() then gives -1 and no preset chip is selected.
QFuture<void> AnalyticsController::selectCustomPeriod(const bridge::DateRange& range) {
  preset_.reset();
  range_ = range;
  return reload();
}

// Before the first range, reload does nothing and the choice is only stored; the request sent once
// a range arrives reads it from `comparison_`.
QFuture<void> AnalyticsController::setComparison(Comparison comparison) {
  comparison_ = comparison;
  return reload();
}

void AnalyticsController::selectSection(AnalyticsSection section) {
  // Choosing the open tab again must not raise the revision, which would have the page lay out the
  // same content once more.
  if (section == section_) return;
  section_ = section;
  changedState();
}

QFuture<void> AnalyticsController::toggleFilter(const bridge::CrossFilter& filter) {
  filters_ = toggled(filters_, filter);
  return reload();
}

// `filter` may refer to an element of `filters_` itself, as it does from removeFilterAt. The new
// list is complete before the assignment replaces the old one; don't read `filter` after that.
QFuture<void> AnalyticsController::removeFilter(const bridge::CrossFilter& filter) {
  filters_ = removed(filters_, filter);
  return reload();
}

QFuture<void> AnalyticsController::clearFilters() {
  filters_.clear();
  return reload();
}

bool AnalyticsController::isFiltered(const bridge::CrossFilter& filter) const {
  return contains(filters_, filter);
}

// Each request takes a new ticket, and only the newest one's answer is used. With requests 4 and 5
// under way, the answer to 4 is dropped whether it comes before or after that to 5.
QFuture<void> AnalyticsController::reload() {
  if (!range_ || disposed()) return QtFuture::makeReadyFuture();
  const auto ticket = generation_.advance();
  // Loading shows only until a first report exists; later requests leave the old figures up while
  // they run.
  loading_ = !report_.has_value();
  changedState();
  // The request gets its own copy of the filters, so toggling one while it is under way doesn't
  // alter it.
  const bridge::AnalyticsRequest request(
      *range_, comparison_, std::make_shared<const std::vector<bridge::CrossFilter>>(filters_));
  return resume(repository_->analytics(request),
                [this, ticket](bridge::Result<bridge::AnalyticsReport> answer) {
                  if (!generation_.current(ticket)) return;
                  if (answer) {
                    if (disposed()) return;
                    report_ = std::move(answer).value();
                    error_.reset();
                  } else {
                    // The old report stays on screen; the failure shows only
                    // while there is none.
                    error_.emplace(answer.error());
                  }
                  // Set before changedState, so that whoever listens to the change already reads
                  // the new number. Once the newest request has ended, in success or failure, it
                  // equals requests().
                  answered_ = ticket;
                  loading_ = false;
                  changedState();
                });
}

QString AnalyticsController::errorText() const {
  return error_ ? errors::errorMessage(*error_) : QString();
}

// The period comes from `range_`, the comparison period from the last report, so the second half
// is absent until a report carries one.
QString AnalyticsController::subtitle() const {
  if (!range_) return {};
  const formatting::AppFormats formats;
  QString text = formats.range(*range_);
  if (report_ && report_->comparisonPeriod())
    text +=
        QStringLiteral("  ·  ") + l10n::comparedWith(formats.range(*report_->comparisonPeriod()));
  return text;
}

// A chip's number is its position in `filters_`, which removeFilterAt takes back; it holds only
// until the list changes.
QVariantList AnalyticsController::filterChips() const {
  QVariantList chips;
  for (int i = 0; i < static_cast<int>(filters_.size()); ++i)
    chips.append(QVariant::fromValue(design_system::ChoiceOption{i, filterChipLabel(filters_[i])}));
  return chips;
}

QVariantList AnalyticsController::presetOptions() const {
  QVariantList options;
  for (const auto preset : {TimeframePreset::thisMonth, TimeframePreset::yearToDate,
                            TimeframePreset::last12Months, TimeframePreset::lastYear})
    options.append(QVariant::fromValue(PeriodOption{l10n::timeframe(preset), preset_ == preset}));
  return options;
}

QVariantList AnalyticsController::comparisonOptions() const {
  QVariantList options;
  for (const auto comparison :
       {Comparison::none, Comparison::previousPeriod, Comparison::previousYear})
    options.append(
        QVariant::fromValue(PeriodOption{l10n::comparison(comparison), comparison_ == comparison}));
  return options;
}

QString AnalyticsController::comparisonLabel() const { return l10n::comparison(comparison_); }

// Each tab carries its section's enum value, the same number chooseSection casts back.
QVariantList AnalyticsController::tabs() const {
  const auto tab = [](AnalyticsSection value, const QString& label) {
    return QVariant::fromValue(design_system::ChoiceOption{static_cast<int>(value), label});
  };
  return {tab(AnalyticsSection::activity, texts::tabActivity()),
          tab(AnalyticsSection::finance, texts::tabFinance()),
          tab(AnalyticsSection::quality, texts::tabQuality())};
}

QVariantMap AnalyticsController::labels() const {
  return {{QStringLiteral("title"), texts::title()},
          {QStringLiteral("customPeriod"), texts::customPeriod()},
          {QStringLiteral("removeFilter"), texts::removeFilter()},
          {QStringLiteral("clearFilters"), texts::clearFilters()},
          {QStringLiteral("tabs"), texts::tabsLabel()},
          {QStringLiteral("noData"), texts::noData()},
          {QStringLiteral("defineProfile"), texts::defineProfile()}};
}

// Numbers from the view are checked before the cast, and one outside the enum is ignored. The
// future is dropped because the page learns the outcome through the property signals.
void AnalyticsController::choosePreset(int preset) {
  if (bridge::isTimeframePresetIndex(preset)) selectPreset(static_cast<TimeframePreset>(preset));
}

void AnalyticsController::chooseSection(int section) {
  // The upper bound names the last section, so a section added after quality needs it moved.
  if (section >= 0 && section <= static_cast<int>(AnalyticsSection::quality))
    selectSection(static_cast<AnalyticsSection>(section));
}

void AnalyticsController::chooseComparison(int comparison) {
  if (bridge::isComparisonIndex(comparison)) setComparison(static_cast<Comparison>(comparison));
}

void AnalyticsController::toggleFilterValue(const QVariant& filter) {
  if (const auto parsed = filterFromVariant(filter)) toggleFilter(*parsed);
}

void AnalyticsController::removeFilterAt(int index) {
  if (index >= 0 && index < static_cast<int>(filters_.size())) removeFilter(filters_[index]);
}

void AnalyticsController::clearAllFilters() { clearFilters(); }

void AnalyticsController::chooseCustomPeriod(QDate start, QDate end) {
  // Equal dates pass and give a one-day period; reversed or invalid ones leave the current period
  // as it is. The check also ensures that month and day are positive before the unsigned casts
  // below.
  if (!start.isValid() || !end.isValid() || end < start) return;
  const auto date = [](QDate d) {
    return bridge::CalendarDate(d.year(), static_cast<quint32>(d.month()),
                                static_cast<quint32>(d.day()));
  };
  selectCustomPeriod(bridge::DateRange(date(start), date(end)));
}

QDate AnalyticsController::rangeStart() const {
  if (!range_) return {};
  const auto& d = range_->start();
  return QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day()));
}

QDate AnalyticsController::rangeEnd() const {
  if (!range_) return {};
  const auto& d = range_->end();
  return QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day()));
}

// Lays the content out anew on each call. The controller goes along with the report because the
// open tab and the active filters are held here, not in the report.
QVariantMap AnalyticsController::content(double width) const {
  if (!report_) return {};
  return sectionContent(*this, *report_, width);
}

}  // namespace tavrel::client::procedure_log::analytics
