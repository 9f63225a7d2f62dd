/*
 * Turns the report's figures into the variant maps that the view lays out. The four share cards
 * follow one path: card() makes the frame with the common keys, shareItems() adds selection state
 * and description to each share, listed() wraps the items as variants, and the card method then
 * adds or overwrites the keys of its kind. Selection is read from the active filters during the
 * build, so a finished map is a snapshot that has to be built again once the filters change. The
 * width only decides how many columns the KPI rows and the grids get.
 */
#include "section_context.h"

#include "client/modules/procedure_log/presentation/analytics/analytics_texts.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/dashboard_layout.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
// Keeps a missing text apart from an empty one: nullopt becomes an invalid QVariant, while an
// empty string stays a valid value.
QVariant optionalText(const std::optional<QString>& text) {
  return text ? QVariant(*text) : QVariant();
}
}  // namespace

QVariantMap SectionContext::kpiRow(const std::vector<KpiCard>& cards) const {
  QVariantList list;
  for (const KpiCard& card : cards) {
    // The tile is filled by position, so this order must follow the member order of KpiTile.
    // Neighbouring members of the same type would swap without a compile error.
    list.append(QVariant::fromValue(KpiTile{
        card.label, card.value, card.icon, optionalText(card.trend), toneRole(card.trendTone),
        optionalText(card.detail), toneRole(card.detailTone), card.link, card.actionLabel}));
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

// Every common key is set here, even when it has nothing to say, so the view finds the same keys
// on each kind of card. Callers change a value with insert(), which replaces the existing entry of
// a QVariantMap.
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

QVariant SectionContext::legendItem(const QString& color, const QString& label, bool line) {
  return QVariant::fromValue(LegendEntry{color, label, line});
}

// An empty list also counts as all zero, so a card without shares shows its empty label. Counts of
// 0 and 0 give true, 0 and 3 give false.
bool SectionContext::allZero(const std::vector<Share>& shares) {
  for (const Share& share : shares)
    if (share.count != 0) return false;
  return true;
}

// Gives one item per share in the same order; stackedCard() relies on this when it pairs items and
// shares by index.
std::vector<ShareItem> SectionContext::shareItems(const std::vector<Share>& shares,
                                                  qint64 total) const {
  std::vector<ShareItem> items;
  items.reserve(shares.size());
  for (const Share& share : shares) {
    ShareItem item;
    item.label = share.label;
    item.count = share.count;
    item.selectable = share.filter.has_value();
    // The test for a filter comes first because dereferencing an empty optional is undefined. A
    // share without a filter is thus neither selectable nor selected.
    item.selected = share.filter && isFiltered(*share.filter);
    item.muted = share.muted;
    item.description = describe(share, total);
    if (share.filter) item.filter = filterToVariant(*share.filter);
    item.color = share.color;
    items.push_back(std::move(item));
  }
  return items;
}

QVariantList SectionContext::listed(const std::vector<ShareItem>& items) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const ShareItem& item : items) list.append(QVariant::fromValue(item));
  return list;
}

// Percentages are taken over options.of when it is given, else over all procedures. With 200
// procedures, a count of 10 reads as 5 %; with over(40) the same count reads as 25 %.
QVariantMap SectionContext::doughnutCard(const QString& title, const std::vector<Share>& shares,
                                         const ShareCardOptions& options) const {
  QVariantMap result =
      card(QStringLiteral("doughnut"), title, 220, allZero(shares), options.emptyLabel);
  // Replaces the empty subtitle that card() has set.
  if (options.hint) result.insert(QStringLiteral("subtitle"), texts::shareHint());
  result.insert(QStringLiteral("items"),
                listed(shareItems(shares, options.of.value_or(procedures()))));
  return result;
}

// Of the options, only the empty label and the label width are read; the descriptions are worked
// out over all procedures.
QVariantMap SectionContext::barsCard(const QString& title, const std::vector<Share>& shares,
                                     const ShareCardOptions& options) const {
  QVariantMap result = card(QStringLiteral("bars"), title, 0, allZero(shares), options.emptyLabel);
  // The ranked bars write each item's count.
  result.insert(QStringLiteral("items"), listed(shareItems(shares, procedures())));
  result.insert(QStringLiteral("labelWidth"), options.labelWidth);
  result.insert(QStringLiteral("valueWidth"), 36);
  return result;
}

QVariantMap SectionContext::columnsCard(const QString& title,
                                        const std::vector<Share>& shares) const {
  QVariantMap result = card(QStringLiteral("columns"), title, 220, allZero(shares));
  result.insert(QStringLiteral("items"), listed(shareItems(shares, procedures())));
  return result;
}

QVariantMap SectionContext::stackedCard(const QString& title, const std::vector<Share>& shares,
                                        const QStringList& colors,
                                        const ShareCardOptions& options) const {
  QVariantMap result =
      card(QStringLiteral("stacked"), title, 0, allZero(shares), options.emptyLabel);
  // Colours are set on this local vector before listed() runs, because listed() stores copies and
  // later changes to the vector would not reach the card. The position counts every share,
  // including those with a colour of their own, and wraps round: with three colours, the item at
  // index 4 takes colors[1]. The test for an empty list keeps the modulo from dividing by zero.
  std::vector<ShareItem> items = shareItems(shares, options.of.value_or(procedures()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A share that names its colour keeps it; the others take the list's
    // colour of their position.
    if (shares[i].color.isEmpty())
      items[i].color =
          colors.isEmpty() ? QString() : colors[static_cast<qsizetype>(i) % colors.size()];
  }
  result.insert(QStringLiteral("items"), listed(items));
  return result;
}

QVariantList SectionContext::seriesPoints() const {
  QVariantList points;
  const auto granularity = report_.granularity();
  // A report without a series gives an empty list, not a list of zero points.
  if (!report_.series()) return points;
  for (const bridge::SeriesPoint& point : *report_.series()) {
    // Filled by position like the KPI tile, with the short bucket label before the full one. A
    // missing previous value becomes 0, so a point alone cannot tell "no comparison" from a
    // comparison that was really 0.
    points.append(QVariant::fromValue(
        ChartPoint{point.procedures(), point.previousProcedures().value_or(0), point.overFees(),
                   point.previousOverFees().value_or(0), point.ccamAmount(),
                   formats_.shortBucket(point.start(), granularity),
                   formats_.bucket(point.start(), granularity)}));
  }
  return points;
}

}  // namespace tavrel::client::procedure_log::analytics
