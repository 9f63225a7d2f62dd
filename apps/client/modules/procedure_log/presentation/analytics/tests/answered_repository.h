/*
 * Lets a test decide when and how each dashboard call ends. An analytics or timeframe call records
 * its argument in one queue and an unresolved promise in another, and its caller gets that
 * promise's future. The test later picks the promise, usually the last one, and gives it a result
 * through answer(). The other asynchronous calls fail at once through refused(). Reports come from
 * report(), nearly empty and told apart by a number, or from dashboardReport(), filled with fixed
 * figures shaped by three parameters. Emitting changed() on the remote member runs the callbacks
 * registered through remoteChanges().
 */
#pragma once

// What the dashboard's tests share: a procedure-log repository whose
// analytics and timeframe calls wait until the test answers them, and
// reports built by hand.
#include <QObject>
#include <deque>
#include <memory>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/repositories/procedure_log_repository.h"

namespace tavrel::client::procedure_log::analytics::testing {

using bridge::AnalyticsReport;
using bridge::CallError;
using bridge::DateRange;
using bridge::Result;
using bridge::TimeframePreset;

// A call the test answers later; copies share it.
template <class T>
using Pending = async::Pending<Result<T>>;

// T is deduced from both arguments, so the result has to be passed as a Result<T>: a bare
// DateRange would not compile, which is why callers write Result<DateRange>(...).
template <class T>
void answer(const Pending<T>& promise, Result<T> result) {
  // The promise is const, yet resolving it reaches the caller's future, since copies share one
  // state.
  promise.resolve(std::move(result));
}

// Adds an unanswered call at the end of the queue. Entries stay there once answered, so back() is
// the latest call and an index is the call's rank since the repository was made.
template <class T>
QFuture<Result<T>> pending(std::deque<Pending<T>>& queue) {
  queue.emplace_back();
  return queue.back().future();
}

// The future is finished before the caller sees it, with a StateError in place of a value. T may
// be void, for calls that return nothing on success.
template <class T>
QFuture<Result<T>> refused() {
  return async::readyFuture(Result<T>(tavrel::make_unexpected(CallError(bridge::StateError{}))));
}

// The core's error converts to the CallError that a Result carries, so a test can pass it on to
// answer() as a failure.
inline CallError storageError() {
  return bridge::CoreError(bridge::CoreErrorCode::storage, std::nullopt, std::nullopt,
                           QStringLiteral("disk"));
}

// Both ends are in the same month: range(2025, 3, 31) runs from 1 to 31 March 2025. The last day
// is not checked against the month's length.
inline DateRange range(int year, unsigned month, unsigned lastDay) {
  return DateRange({year, month, 1}, {year, month, lastDay});
}

// The list is an empty vector behind a non-null pointer, so code that walks a report's lists can
// dereference it. T has to be named, as there is no argument to deduce it from.
template <class T>
bridge::List<T> none() {
  return std::make_shared<const std::vector<T>>();
}

// A report that says which request it answers by its procedure count.
inline AnalyticsReport report(qint64 procedures) {
  // This one Kpi fills each Kpi slot of the report, those of the finance and quality summaries
  // included, so report(7) reads 7 in all of them.
  const bridge::Kpi kpi(procedures, std::nullopt, std::nullopt);
  const bridge::AverageKpi average(std::nullopt, std::nullopt);
  // Zero cases out of zero, hence no rate rather than a rate of 0.
  const bridge::RateKpi rate(0, 0, std::nullopt, std::nullopt);
  // The period is January 2025 whatever the request asked for; a test that needs the requested
  // period reads it from the requests queue.
  return AnalyticsReport(
      range(2025, 1, 31), std::nullopt, bridge::Granularity::day, kpi, kpi, average,
      bridge::FollowUpKpi(0, 0, 0, std::nullopt, std::nullopt), kpi, average,
      none<bridge::CategoryShare>(), none<bridge::CategoryShare>(), none<bridge::CategoryShare>(),
      none<bridge::CategoryShare>(), none<bridge::CategoryShare>(), none<bridge::DurationShare>(),
      none<bridge::OutcomeShare>(), none<bridge::SatisfactionShare>(), none<bridge::BracketShare>(),
      bridge::FinanceSummary(false, kpi, kpi, kpi, kpi, kpi, 0, 0, none<bridge::PaymentShare>()),
      bridge::PatientSummary(average, none<bridge::SexShare>(), none<bridge::AgeBandShare>()),
      bridge::QualitySummary(rate, rate, kpi, none<bridge::AlertShare>(),
                             none<bridge::ReasonShare>(), none<bridge::BeneficiaryShare>()),
      none<bridge::SeriesPoint>());
}

// Q_OBJECT in a header means that the build has to run moc on it, or the signal has no definition
// at link time.
class RemoteSource : public QObject {
  Q_OBJECT
 signals:
  void changed();
};

// Holds every analytics and timeframe call until the test answers it.
struct AnsweredRepository : repositories::ProcedureLogRepository {
  // Filled together with requests: reports[i] is the promise for requests[i]. Removing from one
  // queue alone would break that match.
  std::deque<Pending<AnalyticsReport>> reports;
  std::deque<bridge::AnalyticsRequest> requests;
  // The same pairing as above: ranges[i] answers presets[i].
  std::deque<Pending<DateRange>> ranges;
  std::deque<TimeframePreset> presets;
  // Mutable, so that changed() can be emitted through a const repository too.
  mutable RemoteSource remote;

  // The connection ends with the context object, so the callback does not outlive it; the returned
  // handle lets the caller end it sooner.
  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    return QObject::connect(&remote, &RemoteSource::changed, context, std::move(onChange));
  }
  // The request is copied into the queue before the future goes out, so a test can inspect it
  // while the call is still waiting.
  QFuture<Result<AnalyticsReport>> analytics(const bridge::AnalyticsRequest& request) override {
    requests.push_back(request);
    return pending(reports);
  }
  QFuture<Result<DateRange>> resolveTimeframe(TimeframePreset preset) override {
    presets.push_back(preset);
    return pending(ranges);
  }

  // From here on the calls are ones the tests do not answer: each asynchronous one gives a
  // finished failure and records nothing.
  QFuture<Result<bridge::ProcedureListing>> list(const bridge::ProcedureQuery&) override {
    return refused<bridge::ProcedureListing>();
  }
  QFuture<Result<bridge::List<bridge::ColumnFacet>>> facets(
      bridge::JournalColumn, const bridge::ProcedureQuery&) override {
    return refused<bridge::List<bridge::ColumnFacet>>();
  }
  // The refusal is an error, which a caller can tell from a success that holds no record.
  QFuture<Result<std::optional<bridge::ProcedureRecord>>> get(const QString&) override {
    return refused<std::optional<bridge::ProcedureRecord>>();
  }
  QFuture<Result<bridge::ProcedureInput>> blank() override {
    return refused<bridge::ProcedureInput>();
  }
  QFuture<Result<bridge::ProcedureInput>> duplicate(const QString&) override {
    return refused<bridge::ProcedureInput>();
  }
  QFuture<Result<std::optional<bridge::ProcedureInput>>> duplicateLast() override {
    return refused<std::optional<bridge::ProcedureInput>>();
  }
  QFuture<Result<bridge::List<bridge::ProcedureTemplate>>> templates() override {
    return refused<bridge::List<bridge::ProcedureTemplate>>();
  }
  QFuture<Result<bridge::ProcedureTemplate>> saveTemplate(const bridge::ProcedureInput&,
                                                          const QString&) override {
    return refused<bridge::ProcedureTemplate>();
  }
  QFuture<Result<void>> deleteTemplate(const QString&) override { return refused<void>(); }
  QFuture<Result<bridge::ProcedureInput>> fromTemplate(const QString&) override {
    return refused<bridge::ProcedureInput>();
  }
  // The two identifier calls are synchronous and succeed, unlike their neighbours, so code that
  // needs an identifier gets past them and meets the refusal in save().
  Result<QString> newProcedureId() override { return QString(); }
  Result<QString> newPaymentId() override { return QString(); }
  // Nothing is kept of the input, so a later get() cannot find it.
  QFuture<Result<bridge::ProcedureRecord>> save(const QString&,
                                                const bridge::ProcedureInput&) override {
    return refused<bridge::ProcedureRecord>();
  }
  QFuture<Result<void>> remove(const QString&) override { return refused<void>(); }
  QFuture<Result<bridge::ProcedureRecord>> restore(const QString&) override {
    return refused<bridge::ProcedureRecord>();
  }
};

// Takes the vector by value and moves it into shared, constant storage. Callers name T because a
// braced list gives nothing to deduce it from.
template <class T>
bridge::List<T> listOf(std::vector<T> values) {
  return std::make_shared<const std::vector<T>>(std::move(values));
}

// A report with something in every card: `points` series points by month
// from January 2025, a comparison period when `compared`, and a billing
// profile when `priced`.
inline AnalyticsReport dashboardReport(int points, bool compared, bool priced) {
  using namespace bridge;
  // The third figure is the relative change: 12 after 9 gives 3 / 9, about 0.33. The cast comes
  // before the division, which would otherwise drop the fraction. A previous value of 0 is kept
  // but has no change, as for kpi(126000, 0).
  const auto kpi = [&](qint64 value, qint64 previous) {
    return Kpi(value, compared ? std::optional<qint64>(previous) : std::nullopt,
               compared && previous != 0
                   ? std::optional<double>(double(value - previous) / previous)
                   : std::nullopt);
  };
  std::vector<SeriesPoint> series;
  for (int i = 0; i < points; ++i) {
    // The month wraps and carries into the year: i = 11 is December 2025 and i = 12 is January
    // 2026. The report's period stays January to March 2025 however many points are asked for.
    const CalendarDate start(2025 + i / 12, static_cast<quint32>(i % 12 + 1), 1);
    // Counts cycle through 1, 3, 5, 2, 4, so none is 0, while the comparison counts cycle through
    // 0, 3, 2, 1. Three points add up to 9, not to the 12 of the procedures' Kpi.
    const qint64 count = (i * 7) % 5 + 1;
    series.emplace_back(start, count, count * 4000, count * 15000,
                        compared ? std::optional<qint64>((i * 3) % 4) : std::nullopt,
                        compared ? std::optional<qint64>(((i * 3) % 4) * 3000) : std::nullopt,
                        compared ? std::optional<qint64>(((i * 3) % 4) * 12000) : std::nullopt);
  }
  // Labels are read as UTF-8 because some have accents; the identifiers are plain ASCII, for which
  // Latin-1 is enough.
  const auto category = [](const char* id, const char* label, quint32 count) {
    return CategoryShare(CategoryKind::value, QString::fromLatin1(id), QString::fromUtf8(label),
                         count);
  };
  const QString labA = QStringLiteral("3f0b6a52-0000-4000-8000-000000000001");
  // The figures agree with each other, so change them together. Outcomes (7 + 1 + 4), payments (3
  // + 2 + 7) and sexes (7 + 4 + 1) each add up to the 12 procedures, 96000 / 12 is the average of
  // 8000, 180000 + 96000 makes 276000, and taking off 150000 leaves 126000. Without a billing
  // profile only the flag and the counts 5 and 1 change: the amounts stay, so a dash on screen has
  // to come from the flag.
  return AnalyticsReport(
      DateRange({2025, 1, 1}, {2025, 3, 31}),
      compared ? std::optional<DateRange>(DateRange({2024, 1, 1}, {2024, 3, 31})) : std::nullopt,
      Granularity::month, kpi(12, 9), kpi(96000, 80000),
      AverageKpi(8000, compared ? std::optional<qint64>(7000) : std::nullopt),
      FollowUpKpi(10, 8, 2, 0.8, compared ? std::optional<double>(0.75) : std::nullopt),
      kpi(900, 700), AverageKpi(75, std::nullopt),
      listOf<CategoryShare>(
          {category("3f0b6a52-0000-4000-8000-000000000011", "Prothèse totale de genou", 6),
           category("3f0b6a52-0000-4000-8000-000000000012", "Arthroscopie", 4),
           CategoryShare(CategoryKind::unspecified, std::nullopt, std::nullopt, 2)}),
      listOf<CategoryShare>({category("3f0b6a52-0000-4000-8000-000000000021", "Gonarthrose", 7)}),
      listOf<CategoryShare>(
          {CategoryShare(CategoryKind::value, labA, QStringLiteral("Zimmer"), 5),
           category("3f0b6a52-0000-4000-8000-000000000002", "Stryker", 3),
           CategoryShare(CategoryKind::others, std::nullopt, std::nullopt, 1),
           CategoryShare(CategoryKind::unspecified, std::nullopt, std::nullopt, 3)}),
      listOf<CategoryShare>({category("3f0b6a52-0000-4000-8000-000000000031", "Urgence", 2)}),
      listOf<CategoryShare>({category("3f0b6a52-0000-4000-8000-000000000041", "NFKA008", 6)}),
      listOf<DurationShare>({DurationShare(QStringLiteral("3f0b6a52-0000-4000-8000-000000000011"),
                                           QStringLiteral("Prothèse totale de genou"), 95, 6)}),
      listOf<OutcomeShare>({OutcomeShare(PostOpOutcome::uneventful, 7),
                            OutcomeShare(PostOpOutcome::complications, 1),
                            OutcomeShare(std::nullopt, 4)}),
      listOf<SatisfactionShare>({SatisfactionShare(Satisfaction::verySatisfied, 5),
                                 SatisfactionShare(Satisfaction::satisfied, 3),
                                 SatisfactionShare(std::nullopt, 4)}),
      listOf<BracketShare>(
          {BracketShare(FeeBracket::zero, 2), BracketShare(FeeBracket::under50, 1),
           BracketShare(FeeBracket::from50To100, 5), BracketShare(FeeBracket::from100To200, 3),
           BracketShare(FeeBracket::from200, 0), BracketShare(FeeBracket::notRecorded, 1)}),
      FinanceSummary(priced, kpi(276000, 240000), kpi(180000, 160000), kpi(250000, 220000),
                     kpi(150000, 120000), kpi(126000, 0), priced ? 5 : 0, priced ? 1 : 0,
                     listOf<PaymentShare>({PaymentShare(PaymentStatus::unpaid, 3),
                                           PaymentShare(PaymentStatus::partial, 2),
                                           PaymentShare(PaymentStatus::paid, 7)})),
      PatientSummary(
          AverageKpi(54, compared ? std::optional<qint64>(51) : std::nullopt),
          listOf<SexShare>(
              {SexShare(Sex::female, 7), SexShare(Sex::male, 4), SexShare(std::nullopt, 1)}),
          listOf<AgeBandShare>(
              {AgeBandShare(AgeBand::under18, 0), AgeBandShare(AgeBand::from18To39, 2),
               AgeBandShare(AgeBand::from40To59, 5), AgeBandShare(AgeBand::from60To74, 3),
               AgeBandShare(AgeBand::from75, 1), AgeBandShare(std::nullopt, 1)})),
      QualitySummary(
          RateKpi(8, 1, 0.125, compared ? std::optional<double>(0.1) : std::nullopt),
          RateKpi(4, 3, 0.75, compared ? std::optional<double>(0.5) : std::nullopt), kpi(3, 4),
          listOf<AlertShare>(
              {AlertShare(ComplianceRule::writtenEstimate, ComplianceSeverity::warning, 1),
               AlertShare(ComplianceRule::overFeeOnC2S, ComplianceSeverity::danger, 2)}),
          listOf<ReasonShare>(
              {ReasonShare(OverFeeReason::patientRequirement, 6), ReasonShare(std::nullopt, 2)}),
          listOf<BeneficiaryShare>({BeneficiaryShare(Beneficiary::standard, 10),
                                    BeneficiaryShare(Beneficiary::c2S, 1),
                                    BeneficiaryShare(Beneficiary::ame, 1)})),
      listOf<SeriesPoint>(std::move(series)));
}

}  // namespace tavrel::client::procedure_log::analytics::testing
