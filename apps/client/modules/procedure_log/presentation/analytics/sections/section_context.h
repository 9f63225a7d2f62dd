#pragma once

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filters.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_rows.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_texts.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"

// What every section of the dashboard builds with: the report on view, the
// active filters, the content width, and the builders of the recurring
// blocks (KPI rows, chart grids, share cards whose items toggle filters).
//
// Thread rules: one build on the application's thread.
namespace tavrel::client::procedure_log::analytics {

struct KpiCard {
  KpiCard(QString label, QString value, QString icon, std::optional<QString> trend = std::nullopt)
      : label(std::move(label)),
        value(std::move(value)),
        icon(std::move(icon)),
        trend(std::move(trend)) {}

  QString label;
  QString value;
  QString icon;  // a ligature of the icon font
  std::optional<QString> trend;
  TrendTone trendTone = TrendTone::neutral;
  std::optional<QString> detail;
  TrendTone detailTone = TrendTone::neutral;
  QString link;  // a route the card opens; empty: not a link
  QString actionLabel;
};

struct ShareCardOptions {
  QString emptyLabel;  // empty: the default "no data" text
  bool hint = false;
  std::optional<qint64> of;  // the total for percentages; none: procedures
  double labelWidth = 170;
};

// Options other than the defaults.
inline ShareCardOptions withHint() {
  ShareCardOptions options;
  options.hint = true;
  return options;
}
inline ShareCardOptions over(qint64 total, QString emptyLabel = {}) {
  ShareCardOptions options;
  options.of = total;
  options.emptyLabel = std::move(emptyLabel);
  return options;
}
inline ShareCardOptions emptyAs(QString emptyLabel, double labelWidth) {
  ShareCardOptions options;
  options.emptyLabel = std::move(emptyLabel);
  options.labelWidth = labelWidth;
  return options;
}

class SectionContext {
 public:
  SectionContext(const bridge::AnalyticsReport& report, const Filters& filters, double width)
      : report_(report), filters_(filters), width_(width) {}

  const bridge::AnalyticsReport& report() const { return report_; }
  const formatting::AppFormats& formats() const { return formats_; }
  double width() const { return width_; }
  bool isFiltered(const bridge::CrossFilter& filter) const { return contains(filters_, filter); }
  qint64 procedures() const { return report_.procedures().value(); }

  QVariantMap kpiRow(const std::vector<KpiCard>& cards) const;
  QVariantMap chartGrid(const QVariantList& cards) const;
  static QVariantMap chart(const QVariantMap& card);
  static QVariantMap notice(const QString& text, const QString& action = {});

  QVariantMap doughnutCard(const QString& title, const std::vector<Share>& shares,
                           const ShareCardOptions& options = {}) const;
  QVariantMap barsCard(const QString& title, const std::vector<Share>& shares,
                       const ShareCardOptions& options = {}) const;
  QVariantMap columnsCard(const QString& title, const std::vector<Share>& shares) const;
  QVariantMap stackedCard(const QString& title, const std::vector<Share>& shares,
                          const QStringList& colors, const ShareCardOptions& options = {}) const;

  // A chart card's frame: title, subtitle, height (0: natural), empty flag.
  static QVariantMap card(const QString& kind, const QString& title, double height, bool empty,
                          const QString& emptyLabel = {});
  // A LegendEntry.
  static QVariant legendItem(const QString& color, const QString& label, bool line = false);
  // The time series as the charts read it.
  QVariantList seriesPoints() const;

 private:
  std::vector<ShareItem> shareItems(const std::vector<Share>& shares, qint64 total) const;
  static QVariantList listed(const std::vector<ShareItem>& items);
  static bool allZero(const std::vector<Share>& shares);

  const bridge::AnalyticsReport& report_;
  const Filters& filters_;
  const double width_;
  const formatting::AppFormats formats_;
};

}  // namespace tavrel::client::procedure_log::analytics
