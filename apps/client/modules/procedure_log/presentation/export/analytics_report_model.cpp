/*
 * Turns the figures of one analytics report into text that is ready to lay out: title lines, then
 * titled tables of strings. The entry point at the end builds one Tables object, which reads from
 * the report whether there is a comparison, whether fees are known and how many procedures there
 * are. The summary, detail and breakdown tables consult that object, so optional columns and rows
 * follow the same conditions throughout. The figures arrive already aggregated; only the
 * percentages and two section totals are worked out here. Rows must match their header cell for
 * cell, because the painter takes the column count from the header.
 */
#include "client/modules/procedure_log/presentation/export/analytics_report_model.h"

#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/report_texts_fr.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::data_page {
namespace {

using bridge::AnalyticsReport;
using bridge::CategoryKind;
using bridge::CategoryShare;
using bridge::Kpi;
using tavrel::formatting::AppFormats;

// Digits without group separators, whatever the locale: 1234 gives "1234". The summary's procedure
// count goes through AppFormats instead.
QString plain(qint64 n) { return QString::number(n); }

// Builds the tables with the rules every table of the report shares.
class Tables {
 public:
  // Keeps a reference to the formats, so they must outlive this object. The other three values are
  // read once and stay fixed while the report is built.
  Tables(const AppFormats& formats, const AnalyticsReport& report)
      : f_(formats),
        comparing_(report.comparisonPeriod().has_value()),
        feesKnown_(report.finance().profileSet()),
        procedureTotal_(report.procedures().value()) {}

  bool comparing() const { return comparing_; }
  bool feesKnown() const { return feesKnown_; }
  qint64 procedureTotal() const { return procedureTotal_; }

  // An empty total gives an empty cell instead of a division by zero. Both counts become doubles
  // first, since whole-number division would turn 3 of 12 into 0 instead of 0.25.
  QString percentOf(qint64 count, qint64 total) const {
    if (total == 0) return {};
    return f_.percent(double(count) / double(total));
  }
  // A figure without a change leaves the cell empty, which keeps it distinct from a change of
  // zero.
  QString change(const Kpi& kpi) const {
    return kpi.change() ? f_.signedPercent(*kpi.change()) : QString();
  }

  // Label and value; with a comparison also its value and the change.
  QStringList kpiRow(const QString& label, const QString& value, const QString& previous,
                     const QString& change) const {
    // The summary's header passes through here too, so header and rows shrink to two cells
    // together. Callers may therefore pass a previous value and a change unconditionally; both are
    // dropped without a comparison.
    if (!comparing_) return {label, value};
    return {label, value, previous, change};
  }

  QStringList breakdownRow(const QString& label, qint64 count, qint64 total) const {
    return {label, plain(count), percentOf(count, total)};
  }

  // Shares are taken of the report's procedure total, not of the sum of the listed counts, so a
  // column need not add up to 100 %.
  QVector<QStringList> categories(const bridge::List<CategoryShare>& shares) const {
    QVector<QStringList> rows;
    for (const CategoryShare& share : *shares)
      rows.push_back(breakdownRow(categoryLabel(share), share.count(), procedureTotal_));
    return rows;
  }

  static QString categoryLabel(const CategoryShare& share) {
    switch (share.kind()) {
      case CategoryKind::value:
        return share.label().value_or(QString());
      case CategoryKind::unspecified:
        return report_texts::notSpecified();
      case CategoryKind::others:
        return report_texts::others();
    }
    // Reached only for a kind outside the three cases; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
  }

 private:
  const AppFormats& f_;
  const bool comparing_;
  const bool feesKnown_;
  const qint64 procedureTotal_;
};

ReportTable summaryTable(const AppFormats& f, const Tables& t, const AnalyticsReport& r) {
  namespace x = report_texts;
  ReportTable table;
  table.header = t.kpiRow(QString(), x::selectedPeriod(), x::comparisonPeriod(), x::change());
  auto& rows = table.rows;
  // For the selected period's averages and rates: a dash marks a figure that has no value, where a
  // zero would read as a measured result.
  const auto orDash = [](const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("-"));
  };
  // For the comparison column, where a missing figure leaves the cell blank instead of showing a
  // dash.
  const auto orEmpty = [](const std::optional<QString>& text) { return text.value_or(QString()); };
  // This and the next three helpers pass a missing value through as nullopt, so that the caller
  // picks the dash or the blank.
  const auto money = [&f](std::optional<qint64> cents) -> std::optional<QString> {
    if (!cents) return std::nullopt;
    return f.money(*cents);
  };
  const auto duration = [&f](std::optional<qint64> minutes) -> std::optional<QString> {
    if (!minutes) return std::nullopt;
    return f.duration(*minutes);
  };
  const auto percent = [&f](std::optional<double> rate) -> std::optional<QString> {
    if (!rate) return std::nullopt;
    return f.percent(*rate);
  };
  const auto age = [](std::optional<qint64> years) -> std::optional<QString> {
    if (!years) return std::nullopt;
    return l10n::kpiAgeValue(*years);
  };
  // A missing previous amount is left blank here, unlike the procedure, over-fee and theatre-time
  // rows, which show it as zero.
  const auto moneyKpi = [&](const QString& label, const Kpi& kpi) {
    rows.push_back(
        t.kpiRow(label, f.money(kpi.value()), orEmpty(money(kpi.previous())), t.change(kpi)));
  };

  const Kpi& procedures = r.procedures();
  rows.push_back(t.kpiRow(x::procedures(), f.count(procedures.value()),
                          f.count(procedures.previous().value_or(0)), t.change(procedures)));
  const Kpi& overFees = r.overFees();
  rows.push_back(t.kpiRow(x::overFees(), f.money(overFees.value()),
                          f.money(overFees.previous().value_or(0)), t.change(overFees)));
  // Averages and rates pass an empty change, which keeps the row at four cells when a comparison
  // is shown.
  rows.push_back(t.kpiRow(x::averageOverFee(), orDash(money(r.averageOverFee().value())),
                          orEmpty(money(r.averageOverFee().previous())), QString()));
  rows.push_back(t.kpiRow(x::followUp(), orDash(percent(r.followUp().rate())),
                          orEmpty(percent(r.followUp().previousRate())), QString()));
  const Kpi& theatre = r.theatreTime();
  rows.push_back(t.kpiRow(x::theatreTime(), f.duration(theatre.value()),
                          f.duration(theatre.previous().value_or(0)), t.change(theatre)));
  rows.push_back(t.kpiRow(x::averageDuration(), orDash(duration(r.averageDuration().value())),
                          orEmpty(duration(r.averageDuration().previous())), QString()));
  const bridge::FinanceSummary& finance = r.finance();
  // Fees, net fees and outstanding need the finance profile to be set; the received amount is
  // listed either way.
  if (t.feesKnown()) {
    moneyKpi(x::fees(), finance.fees());
    moneyKpi(x::netFees(), finance.netFees());
  }
  moneyKpi(x::received(), finance.received());
  if (t.feesKnown()) moneyKpi(x::outstanding(), finance.outstanding());
  rows.push_back(t.kpiRow(x::averageAge(), orDash(age(r.patients().averageAge().value())),
                          orEmpty(age(r.patients().averageAge().previous())), QString()));
  const bridge::RateKpi& complications = r.quality().complications();
  rows.push_back(t.kpiRow(x::complications(), orDash(percent(complications.rate())),
                          orEmpty(percent(complications.previousRate())), QString()));
  return table;
}

ReportTable detailTable(const AppFormats& f, const Tables& t, const AnalyticsReport& r) {
  namespace x = report_texts;
  ReportTable table;
  table.header = {x::detailPeriod(), x::procedures(), x::overFees()};
  // The optional columns are added here in the same order and under the same conditions as in the
  // loop below. Change both together, or cells end up under the wrong heading. The width runs from
  // three columns to six, with tariff and comparison both present.
  if (t.feesKnown()) table.header << x::ccamTariff();
  if (t.comparing()) table.header << x::comparedProcedures() << x::comparedOverFees();
  for (const bridge::SeriesPoint& point : *r.series()) {
    QStringList row{f.bucket(point.start(), r.granularity()), plain(point.procedures()),
                    f.money(point.overFees())};
    if (t.feesKnown()) row << f.money(point.ccamAmount());
    // A point without a counterpart in the comparison period counts as zero procedures and a zero
    // amount.
    if (t.comparing())
      row << plain(point.previousProcedures().value_or(0))
          << f.money(point.previousOverFees().value_or(0));
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace

ReportModel analyticsReportModel(const AppFormats& f, const QDateTime& generatedAt,
                                 const AnalyticsReport& r) {
  namespace x = report_texts;
  const Tables t(f, r);
  ReportModel model;
  model.title = x::reportTitle();
  model.period = l10n::reportPeriod(f.range(r.period()));
  // Without a comparison the text stays empty, and the painter then skips the line.
  if (r.comparisonPeriod()) model.comparedWith = l10n::comparedWith(f.range(*r.comparisonPeriod()));
  model.generatedOn = l10n::reportGeneratedOn(f.dateTime(generatedAt));

  // The sections are printed in the order they are added.
  auto& sections = model.sections;
  sections.push_back({x::summary(), summaryTable(f, t, r)});
  sections.push_back(
      {x::frequentProcedures(),
       {{x::procedure(), x::procedures(), x::share()}, t.categories(r.surgeryTypes())}});
  if (!r.durations()->empty()) {
    ReportTable durations{{x::procedure(), x::averageDuration(), x::withDuration()}, {}};
    for (const bridge::DurationShare& share : *r.durations())
      durations.rows.push_back(
          {share.label(), f.duration(share.averageMinutes()), plain(share.count())});
    sections.push_back({x::durationBySurgeryType(), std::move(durations)});
  }
  sections.push_back(
      {x::frequentPathologies(),
       {{x::pathology(), x::procedures(), x::share()}, t.categories(r.pathologies())}});
  sections.push_back(
      {x::laboratories(),
       {{x::laboratory(), x::procedures(), x::share()}, t.categories(r.laboratories())}});

  ReportTable brackets{{x::overFee(), x::procedures(), x::share()}, {}};
  for (const bridge::BracketShare& share : *r.feeBrackets())
    brackets.rows.push_back(
        t.breakdownRow(l10n::feeBracket(share.feeBracket()), share.count(), t.procedureTotal()));
  sections.push_back({x::overFeeBrackets(), std::move(brackets)});

  // Procedures without a recorded outcome are left out of the total. With counts of 6 and 2 plus 4
  // unrecorded, the total is 8: the first two rows get the percentages for 0.75 and 0.25, and the
  // unrecorded row keeps its count with an empty share.
  qint64 outcomeTotal = 0;
  for (const bridge::OutcomeShare& share : *r.outcomes())
    if (share.outcome()) outcomeTotal += share.count();
  ReportTable outcomes{{x::outcomes(), x::procedures(), x::share()}, {}};
  for (const bridge::OutcomeShare& share : *r.outcomes()) {
    outcomes.rows.push_back(
        {l10n::optionalOutcome(share.outcome()), plain(share.count()),
         share.outcome() ? t.percentOf(share.count(), outcomeTotal) : QString()});
  }
  sections.push_back({x::outcomes(), std::move(outcomes)});

  // Without a finance profile the whole payments section is absent, not just empty.
  if (t.feesKnown()) {
    ReportTable payments{{x::payment(), x::procedures(), x::share()}, {}};
    for (const bridge::PaymentShare& share : *r.finance().payments())
      payments.rows.push_back(t.breakdownRow(l10n::paymentStatus(share.paymentStatus()),
                                             share.count(), t.procedureTotal()));
    sections.push_back({x::payments(), std::move(payments)});
  }
  sections.push_back(
      {x::billedActs(), {{x::act(), x::procedures(), x::share()}, t.categories(r.acts())}});
  if (!r.quality().alerts()->empty()) {
    ReportTable alerts{{x::alerts(), x::procedures(), x::share()}, {}};
    for (const bridge::AlertShare& share : *r.quality().alerts())
      alerts.rows.push_back(
          t.breakdownRow(l10n::alertRule(share.rule()), share.count(), t.procedureTotal()));
    sections.push_back({x::alerts(), std::move(alerts)});
  }

  // The base here is the sum of the satisfaction counts, not the procedure total: 5 out of 20
  // counted is 0.25 even if the report covers 50 procedures. If nothing is counted, the share
  // cells stay empty.
  qint64 satisfactionTotal = 0;
  for (const bridge::SatisfactionShare& share : *r.satisfactions())
    satisfactionTotal += share.count();
  ReportTable satisfaction{{x::satisfaction(), x::procedures(), x::share()}, {}};
  for (const bridge::SatisfactionShare& share : *r.satisfactions())
    satisfaction.rows.push_back(
        t.breakdownRow(l10n::satisfaction(share.satisfaction()), share.count(), satisfactionTotal));
  sections.push_back({x::patientSatisfaction(), std::move(satisfaction)});

  sections.push_back({x::detail(), detailTable(f, t, r)});
  return model;
}

}  // namespace tavrel::client::data_page
