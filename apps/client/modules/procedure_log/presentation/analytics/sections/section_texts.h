#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The recurring texts of the dashboard's sections: trends against the
// comparison, their tones, and the description of a share.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

enum class TrendTone { positive, negative, neutral };

// The colour role of a tone: "success", "danger" or "textSecondary".
QString toneRole(TrendTone tone);
// Above 0 positive, below 0 negative, else neutral; `inverted` swaps the
// first two (a rise of complications is bad news).
TrendTone toneOf(std::optional<double> delta, bool inverted = false);

// "+12 % par rapport à la comparaison"; none without a change.
std::optional<QString> trend(const bridge::Kpi& kpi);
// A difference of two rates in whole points, rounded half away from zero:
// "+3 pts par rapport à la comparaison"; none without a difference.
std::optional<QString> rateTrend(std::optional<double> delta);
// The period's rate minus the comparison's, when both exist.
std::optional<double> rateDelta(std::optional<double> rate, std::optional<double> comparison);

// "12 (25 %)", or the count alone over a total of 0.
QString share(qint64 count, qint64 total);

// One item of a share card before it becomes a chart item.
struct Share {
  QString label;
  qint64 count = 0;
  std::optional<bridge::CrossFilter> filter;  // none: not clickable
  bool muted = false;
  bool countOnly = false;  // described by its count alone
  QString color;           // a colour role; empty for the chart's own
};

QString describe(const Share& item, qint64 total);
// Category rows of the report: "Autres" cannot be clicked, "Non renseigné"
// filters the procedures where the dimension is not recorded.
std::vector<Share> categoryShares(bridge::FilterDimension dimension,
                                  const bridge::List<bridge::CategoryShare>& rows);

}  // namespace tavrel::client::procedure_log::analytics
