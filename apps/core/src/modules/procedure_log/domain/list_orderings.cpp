#include "modules/procedure_log/domain/list_orderings.h"

#include <algorithm>
#include <chrono>
#include <compare>
#include <numeric>

#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/money.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {
namespace {

using tavrel::text::fold_search_text;

// The fields whose unpriced rows go last whatever the direction.
bool priced_field(SortField field) {
  return field == SortField::ccamTotal || field == SortField::total ||
         field == SortField::outstanding;
}

std::weak_ordering compare_labels(const LabelSortKey& a, const LabelSortKey& b) {
  if (a.empty != b.empty) return a.empty ? std::weak_ordering::greater : std::weak_ordering::less;
  return std::lexicographical_compare_three_way(a.folded.begin(), a.folded.end(), b.folded.begin(),
                                                b.folded.end());
}

// The order of two keys on `field`, direction applied.
std::weak_ordering compare_keys(SortField field, SortDirection direction, const JournalSortKey& a,
                                const JournalSortKey& b) {
  std::weak_ordering order = std::weak_ordering::equivalent;
  switch (field) {
    case SortField::patient:
      order = a.patient <=> b.patient;
      break;
    case SortField::pathology:
    case SortField::surgeryType:
      order = compare_labels(a.labels, b.labels);
      break;
    default:
      if (priced_field(field) && a.amount.has_value() != b.amount.has_value()) {
        return a.amount ? std::weak_ordering::less : std::weak_ordering::greater;
      }
      // An absent over-fee sorts before any amount (std::optional's order).
      order = a.amount <=> b.amount;
      break;
  }
  return direction == SortDirection::descending ? 0 <=> order : order;
}

// Latest surgery first, then latest creation, in both directions.
bool tie_break(const JournalRow& a, const JournalRow& b) {
  if (a.entry.content.surgery_date != b.entry.content.surgery_date) {
    return a.entry.content.surgery_date > b.entry.content.surgery_date;
  }
  return a.entry.created_at > b.entry.created_at;
}

bool ordered(SortField field, SortDirection direction, const JournalSortKey& key_a,
             const JournalSortKey& key_b, const JournalRow& a, const JournalRow& b) {
  const std::weak_ordering order = compare_keys(field, direction, key_a, key_b);
  if (order != 0) return order < 0;
  return tie_break(a, b);
}

}  // namespace

LabelSortKey label_sort_key(std::vector<std::string> labels) {
  LabelSortKey key;
  key.empty = labels.empty();
  for (std::string& label : labels) label = fold_search_text(label);
  key.folded = std::move(labels);
  return key;
}

JournalSortKey journal_sort_key(SortField field, const CatalogIndex& catalogs,
                                const JournalRow& row) {
  const EntryContent& content = row.entry.content;
  const PricingSummary& pricing = row.pricing;
  JournalSortKey key;
  switch (field) {
    case SortField::surgeryDate:
      key.amount = std::chrono::sys_days(content.surgery_date).time_since_epoch().count();
      break;
    case SortField::patient: {
      std::string name = content.last_name;
      name.push_back(' ');
      name.append(content.first_name);
      key.patient = fold_search_text(name);
      break;
    }
    case SortField::pathology:
      key.labels = label_sort_key(catalog_labels(catalogs, content.pathologies));
      break;
    case SortField::surgeryType:
      key.labels = label_sort_key(catalog_labels(catalogs, unique_ids(content.surgery_types)));
      break;
    case SortField::overFee:
      key.amount = content.over_fee;
      break;
    case SortField::ccamTotal:
      if (pricing.priced) key.amount = pricing.ccam_cents;
      break;
    case SortField::total:
      if (pricing.priced) key.amount = add_cents(pricing.ccam_cents, pricing.over_fee_cents);
      break;
    case SortField::received:
      key.amount = pricing.received_cents;
      break;
    case SortField::outstanding:
      if (pricing.priced) {
        const std::int64_t left = subtract_cents(
            add_cents(pricing.ccam_cents, pricing.over_fee_cents), pricing.received_cents);
        key.amount = pricing.settled ? 0 : std::max<std::int64_t>(left, 0);
      }
      break;
  }
  return key;
}

bool compare_journal_rows(SortField field, SortDirection direction, const CatalogIndex& catalogs,
                          const JournalRow& a, const JournalRow& b) {
  return ordered(field, direction, journal_sort_key(field, catalogs, a),
                 journal_sort_key(field, catalogs, b), a, b);
}

void sort_journal_rows(std::vector<JournalRow>& rows, SortField field, SortDirection direction,
                       const CatalogIndex& catalogs) {
  std::vector<JournalSortKey> keys;
  keys.reserve(rows.size());
  for (const JournalRow& row : rows) keys.push_back(journal_sort_key(field, catalogs, row));
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ordered(field, direction, keys[a], keys[b], rows[a], rows[b]);
  });
  std::vector<JournalRow> sorted;
  sorted.reserve(rows.size());
  for (const std::size_t at : order) sorted.push_back(std::move(rows[at]));
  rows = std::move(sorted);
}

bool compare_template_names(std::string_view a, std::string_view b) {
  return fold_search_text(a) < fold_search_text(b);
}

CatalogSortKey catalog_sort_key(const IdCounts& ranking, const CatalogEntry& item,
                                std::uint32_t use_count) {
  const auto found = ranking.find(item.id);
  return CatalogSortKey{found == ranking.end() ? 0 : found->second, use_count,
                        fold_search_text(catalog_display_text(item))};
}

bool compare_catalog_items(const CatalogSortKey& a, const CatalogSortKey& b) {
  if (a.ranking != b.ranking) return a.ranking > b.ranking;
  if (a.use_count != b.use_count) return a.use_count > b.use_count;
  return a.folded_text < b.folded_text;
}

bool compare_attention_keys(const AttentionKey& a, const AttentionKey& b) {
  return attention_key_text(a) < attention_key_text(b);
}

bool compare_labelled_counts(std::string_view label_a, std::uint64_t count_a,
                             std::string_view label_b, std::uint64_t count_b) {
  if (count_a != count_b) return count_a > count_b;
  return fold_search_text(label_a) < fold_search_text(label_b);
}

}  // namespace tavrel::core::procedure_log
