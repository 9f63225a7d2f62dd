/*
 * Builds a whole AnalyticsReport from constants, by default the first quarter of 2025 compared
 * with the quarter before. makeReport first turns the switches of a ReportShape into small local
 * builders, then passes their results to one constructor call, where position alone tells the
 * figures apart. The figures are written out and not computed from one another, so a changed value
 * does not carry over to its ratio or its total.
 */
#pragma once

#include <optional>

#include "client/foundation/bridge/client_records.h"

// Hand-built analytics results for the printed report's tests: one
// shape, with the switches the report reads (a comparison, known fees,
// empty lists, a zero total) and a series of any length.
namespace tavrel::client::data_page::testing {

using namespace bridge;

// The switches combine freely, but listRows has rows of its own: they keep their counts under
// zeroTotal, and the duration rows are added whatever emptyDurationsAndAlerts says.
struct ReportShape {
  bool comparison = true;
  bool feesKnown = true;
  bool zeroTotal = false;
  bool emptyDurationsAndAlerts = false;
  bool emptyAverages = false;
  int seriesPoints = 3;
  Granularity granularity = Granularity::month;
  // More rows in the frequent procedures, pathologies, laboratories and
  // acts, and in the durations (0: the usual one to three).
  int listRows = 0;
};

// `rows` shares of `kind` values named "<stem> <n>", by falling counts.
inline std::vector<CategoryShare> manyShares(const char* stem, int rows) {
  std::vector<CategoryShare> out;
  for (int i = 0; i < rows; ++i) {
    const QString label = QString::fromUtf8(stem) + u' ' + QString::number(i + 1);
    // Three rows get the counts 3, 2 and 1: already in falling order, and never zero.
    out.emplace_back(CategoryKind::value, label, label, quint32(rows - i));
  }
  return out;
}

// Takes plain ints so that the parts of a QDate can be passed on directly. The casts check
// nothing, so the caller must give a real date.
inline CalendarDate day(int year, int month, int dayOfMonth) {
  return CalendarDate(year, quint32(month), quint32(dayOfMonth));
}

inline AnalyticsReport makeReport(const ReportShape& shape = {}) {
  const qint64 total = shape.zeroTotal ? 0 : 40;
  // The previous value and the change come and go together. The change is a literal that must suit
  // its two values: 40 against 32 is 0.25.
  const auto kpi = [&](qint64 value, qint64 previous, double change) {
    return shape.comparison ? Kpi(value, previous, change) : Kpi(value, std::nullopt, std::nullopt);
  };
  // emptyAverages wins over comparison: both values are then absent, not just the earlier one.
  const auto average = [&](qint64 value, qint64 previous) {
    if (shape.emptyAverages) return AverageKpi(std::nullopt, std::nullopt);
    return AverageKpi(value, shape.comparison ? std::optional<qint64>(previous) : std::nullopt);
  };
  const std::optional<double> rate =
      shape.emptyAverages ? std::nullopt : std::optional<double>(0.25);
  const std::optional<double> previousRate =
      shape.comparison && !shape.emptyAverages ? std::optional<double>(0.5) : std::nullopt;

  // A null label leaves both texts unset, as for the unspecified and the other values. With a zero
  // total the row stays in the list with a count of 0.
  const auto share = [&](CategoryKind kind, const char* label, quint32 count) {
    return CategoryShare(kind, label ? std::optional(QString::fromUtf8(label)) : std::nullopt,
                         label ? std::optional(QString::fromUtf8(label)) : std::nullopt,
                         shape.zeroTotal ? 0 : count);
  };
  // Multiplies the counts of the distributions, so a zero total empties them without removing
  // their rows. The outcomes, 3, 1 and 36, add up to the total of 40; change them together.
  const quint32 n = shape.zeroTotal ? 0 : 1;
  std::vector<SeriesPoint> series;
  for (int i = 0; i < shape.seriesPoints; ++i) {
    // The points lie one day apart whatever the granularity says. addDays crosses the ends of
    // months, so point 31 falls on 1 February; a series of more than 90 points runs past the
    // period's end on 31 March.
    const QDate start = QDate(2025, 1, 1).addDays(i);
    series.emplace_back(day(start.year(), start.month(), start.day()), i, 1250 * i, 1200 * i,
                        shape.comparison ? std::optional<qint64>(i + 1) : std::nullopt,
                        shape.comparison ? std::optional<qint64>(100 * i) : std::nullopt,
                        std::nullopt);
  }
  std::vector<DurationShare> durations;
  std::vector<AlertShare> alerts;
  // These rows replace the usual one, which is added below when listRows is 0. Both the duration
  // and the count rise with the index, from 60 and 1.
  for (int i = 0; i < shape.listRows; ++i)
    durations.emplace_back(QStringLiteral("d%1").arg(i), QStringLiteral("Type %1").arg(i + 1),
                           quint32(60 + i), quint32(1 + i));
  if (!shape.emptyDurationsAndAlerts) {
    if (shape.listRows == 0)
      durations.emplace_back(QStringLiteral("d1"), QStringLiteral("Arthroscopie du genou"), 95u,
                             12u);
    alerts.emplace_back(ComplianceRule::overFeeOnC2S, ComplianceSeverity::danger, 4 * n);
  }
  // The durations, alerts and series are moved into the lists here, so nothing may read them after
  // this call.
  return AnalyticsReport(
      DateRange(day(2025, 1, 1), day(2025, 3, 31)),
      shape.comparison ? std::optional(DateRange(day(2024, 10, 1), day(2024, 12, 31)))
                       : std::nullopt,
      shape.granularity, kpi(total, 32, 0.25), kpi(125'000, 140'000, -0.107), average(1250, 1200),
      FollowUpKpi(10, 5, 5, rate, previousRate), kpi(2400, 2000, 0.2), average(60, 75),
      shape.listRows > 0
          ? makeList(manyShares("Intervention", shape.listRows))
          : makeList<CategoryShare>({share(CategoryKind::value, "Arthroscopie du genou", 30),
                                     share(CategoryKind::unspecified, nullptr, 6),
                                     share(CategoryKind::others, nullptr, 4)}),
      shape.listRows > 0 ? makeList(manyShares("Pathologie", shape.listRows))
                         : makeList<CategoryShare>({share(CategoryKind::value, "Gonarthrose", 20)}),
      shape.listRows > 0 ? makeList(manyShares("Laboratoire", shape.listRows))
                         : makeList<CategoryShare>({share(CategoryKind::value, "Labo Éclair", 10)}),
      makeList<CategoryShare>({}),
      shape.listRows > 0 ? makeList(manyShares("NFMA", shape.listRows))
                         : makeList<CategoryShare>({share(CategoryKind::value, "NFMA006", 40)}),
      makeList(std::move(durations)),
      makeList<OutcomeShare>({OutcomeShare(PostOpOutcome::uneventful, 3 * n),
                              OutcomeShare(PostOpOutcome::complications, 1 * n),
                              OutcomeShare(std::nullopt, 36 * n)}),
      makeList<SatisfactionShare>({SatisfactionShare(Satisfaction::verySatisfied, 1 * n),
                                   SatisfactionShare(std::nullopt, 3 * n)}),
      makeList<BracketShare>(
          {BracketShare(FeeBracket::zero, 10 * n), BracketShare(FeeBracket::notRecorded, 30 * n)}),
      FinanceSummary(shape.feesKnown, kpi(500'000, 400'000, 0.25), kpi(300'000, 250'000, 0.2),
                     kpi(450'000, 380'000, 0.18), kpi(120'050, 100'000, 0.2005),
                     kpi(330'000, 280'000, 0.18), 3, 1,
                     makeList<PaymentShare>({PaymentShare(PaymentStatus::unpaid, 30 * n),
                                             PaymentShare(PaymentStatus::paid, 10 * n)})),
      PatientSummary(average(54, 61), makeList<SexShare>({}), makeList<AgeBandShare>({})),
      QualitySummary(RateKpi(4, 1, rate, previousRate), RateKpi(0, 0, std::nullopt, std::nullopt),
                     Kpi(0, std::nullopt, std::nullopt), makeList(std::move(alerts)),
                     makeList<ReasonShare>({}), makeList<BeneficiaryShare>({})),
      makeList(std::move(series)));
}

}  // namespace tavrel::client::data_page::testing
