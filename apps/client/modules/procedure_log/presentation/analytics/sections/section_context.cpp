#include "section_context.h"

#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/dashboard_layout.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
QVariant optionalText(const std::optional<QString>& text) {
  return text ? QVariant(*text) : QVariant();
}
}  // namespace

QVariantMap SectionContext::kpiRow(const std::vector<KpiCard>& cards) const {
  QVariantList list;
  for (const KpiCard& card : cards) {
    list.append(QVariantMap{
        {QStringLiteral("label"), card.label},
        {QStringLiteral("value"), card.value},
        {QStringLiteral("icon"), card.icon},
        {QStringLiteral("trend"), optionalText(card.trend)},
        {QStringLiteral("trendTone"), toneRole(card.trendTone)},
        {QStringLiteral("detail"), optionalText(card.detail)},
        {QStringLiteral("detailTone"), toneRole(card.detailTone)},
        {QStringLiteral("link"), card.link},
        {QStringLiteral("actionLabel"), card.actionLabel},
    });
  }
  return {{QStringLiteral("type"), QStringLiteral("kpis")},
          {QStringLiteral("columns"), kpiColumns(static_cast<int>(cards.size()), width_)},
          {QStringLiteral("cards"), list}};
}

QVariantMap SectionContext::chartGrid(const QVariantList& cards) const {
  return {{QStringLiteral("type"), QStringLiteral("grid")},
          {QStringLiteral("columns"), chartColumns(width_)},
          {QStringLiteral("cards"), cards}};
}

QVariantMap SectionContext::chart(const QVariantMap& card) {
  return {{QStringLiteral("type"), QStringLiteral("chart")}, {QStringLiteral("card"), card}};
}

QVariantMap SectionContext::notice(const QString& text, const QString& action) {
  return {{QStringLiteral("type"), QStringLiteral("notice")},
          {QStringLiteral("text"), text},
          {QStringLiteral("action"), action}};
}

QVariantMap SectionContext::card(const QString& kind, const QString& title, double height,
                                 bool empty, const QString& emptyLabel) {
  return {{QStringLiteral("kind"), kind},
          {QStringLiteral("title"), title},
          {QStringLiteral("subtitle"), QString()},
          {QStringLiteral("height"), height},
          {QStringLiteral("empty"), empty},
          {QStringLiteral("emptyLabel"), emptyLabel.isEmpty() ? texts::noData() : emptyLabel},
          {QStringLiteral("legend"), QVariantList()}};
}

QVariantMap SectionContext::legendItem(const QString& color, const QString& label, bool line) {
  return {{QStringLiteral("color"), color},
          {QStringLiteral("label"), label},
          {QStringLiteral("line"), line}};
}

bool SectionContext::allZero(const std::vector<Share>& shares) {
  for (const Share& share : shares)
    if (share.count != 0) return false;
  return true;
}

QVariantList SectionContext::shareItems(const std::vector<Share>& shares, qint64 total) const {
  QVariantList items;
  for (const Share& share : shares) {
    items.append(QVariantMap{
        {QStringLiteral("label"), share.label},
        {QStringLiteral("count"), share.count},
        {QStringLiteral("selectable"), share.filter.has_value()},
        {QStringLiteral("selected"), share.filter && isFiltered(*share.filter)},
        {QStringLiteral("muted"), share.muted},
        {QStringLiteral("description"), describe(share, total)},
        {QStringLiteral("filter"),
         share.filter ? QVariant(filterToVariant(*share.filter)) : QVariant()},
        {QStringLiteral("color"), share.color},
    });
  }
  return items;
}

QVariantMap SectionContext::doughnutCard(const QString& title, const std::vector<Share>& shares,
                                         const ShareCardOptions& options) const {
  QVariantMap result =
      card(QStringLiteral("doughnut"), title, 220, allZero(shares), options.emptyLabel);
  if (options.hint) result.insert(QStringLiteral("subtitle"), texts::shareHint());
  result.insert(QStringLiteral("items"), shareItems(shares, options.of.value_or(procedures())));
  return result;
}

QVariantMap SectionContext::barsCard(const QString& title, const std::vector<Share>& shares,
                                     const ShareCardOptions& options) const {
  QVariantMap result = card(QStringLiteral("bars"), title, 0, allZero(shares), options.emptyLabel);
  QVariantList items = shareItems(shares, procedures());
  for (QVariant& item : items) {
    QVariantMap map = item.toMap();
    map.insert(QStringLiteral("valueText"), QString());
    item = map;
  }
  result.insert(QStringLiteral("items"), items);
  result.insert(QStringLiteral("labelWidth"), options.labelWidth);
  result.insert(QStringLiteral("valueWidth"), 36);
  return result;
}

QVariantMap SectionContext::columnsCard(const QString& title,
                                        const std::vector<Share>& shares) const {
  QVariantMap result = card(QStringLiteral("columns"), title, 220, allZero(shares));
  result.insert(QStringLiteral("items"), shareItems(shares, procedures()));
  return result;
}

QVariantMap SectionContext::stackedCard(const QString& title, const std::vector<Share>& shares,
                                        const QStringList& colors,
                                        const ShareCardOptions& options) const {
  QVariantMap result =
      card(QStringLiteral("stacked"), title, 0, allZero(shares), options.emptyLabel);
  QVariantList items = shareItems(shares, options.of.value_or(procedures()));
  for (int i = 0; i < items.size(); ++i) {
    QVariantMap map = items[i].toMap();
    // A share that names its colour keeps it; the others take the list's
    // colour of their position.
    if (!shares[i].color.isEmpty())
      map.insert(QStringLiteral("color"), shares[i].color);
    else
      map.insert(QStringLiteral("color"), colors.isEmpty() ? QString() : colors[i % colors.size()]);
    items[i] = map;
  }
  result.insert(QStringLiteral("items"), items);
  return result;
}

QVariantList SectionContext::seriesPoints() const {
  QVariantList points;
  const auto granularity = report_.granularity();
  if (!report_.series()) return points;
  for (const bridge::SeriesPoint& point : *report_.series()) {
    points.append(QVariantMap{
        {QStringLiteral("count"), point.procedures()},
        {QStringLiteral("comparisonCount"), point.previousProcedures().value_or(0)},
        {QStringLiteral("overFee"), point.overFees()},
        {QStringLiteral("comparisonOverFee"), point.previousOverFees().value_or(0)},
        {QStringLiteral("ccam"), point.ccamAmount()},
        {QStringLiteral("bottomLabel"), formats_.shortBucket(point.start(), granularity)},
        {QStringLiteral("bucketLabel"), formats_.bucket(point.start(), granularity)},
    });
  }
  return points;
}

}  // namespace tavrel::client::procedure_log::analytics
