#include "modules/procedure_log/domain/journal_listing.h"

#include <algorithm>
#include <tuple>

#include "modules/procedure_log/domain/list_orderings.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {

namespace {

bool any_key_in(const std::vector<ColumnKey>& keys, const std::vector<ColumnKey>& accepted) {
  return std::any_of(keys.begin(), keys.end(), [&](const ColumnKey& key) {
    return std::find(accepted.begin(), accepted.end(), key) != accepted.end();
  });
}

// The ordinal of an enumeration key; 0 for an id.
int key_ordinal(const ColumnKey& key) {
  return std::visit(
      [](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, crypto::Uuid>) {
          return 0;
        } else {
          return int(payload);
        }
      },
      key);
}

}  // namespace

JournalRows::JournalRows(std::span<const ProcedureEntry> entries, const CatalogIndex& catalogs,
                         const EntryPricer& pricer, const JournalCriteria& criteria,
                         const CalendarDate& today, std::optional<JournalColumn> skip_column,
                         const SearchTextSource* search_text)
    : entries_(entries),
      catalogs_(catalogs),
      pricer_(pricer),
      criteria_(criteria),
      today_(today),
      skip_column_(skip_column),
      search_text_(search_text),
      tokens_(search_tokens(criteria.search)) {
  if (criteria.timeframe) period_ = timeframe_range(*criteria.timeframe, today);
}

std::optional<JournalRow> JournalRows::next() {
  while (next_ < entries_.size()) {
    const ProcedureEntry& entry = entries_[next_++];
    if (entry.deleted_at) continue;
    const CalendarDate& day = entry.content.surgery_date;
    if (period_ && (day < period_->first || period_->last < day)) continue;
    if (!tokens_.empty()) {
      const bool found = search_text_ ? matches_search_text((*search_text_)(entry), tokens_)
                                      : matches_search(entry.content, catalogs_, tokens_);
      if (!found) continue;
    }
    ProcedurePricing pricing = pricer_(entry);
    JournalRow row =
        journal_row(entry, std::move(pricing.summary), std::move(pricing.findings), today_);
    const bool kept = std::all_of(criteria_.filters.begin(), criteria_.filters.end(),
                                  [&](const JournalColumnFilter& f) {
                                    if (f.keys.empty() || f.column == skip_column_) return true;
                                    return any_key_in(column_keys(row, f.column), f.keys);
                                  });
    if (kept) return row;
  }
  return std::nullopt;
}

bool passes_quick_filter(const JournalRow& row, QuickFilter filter, const CalendarDate& today) {
  const bool past = row.entry.content.surgery_date <= today;
  switch (filter) {
    case QuickFilter::all:
      return true;
    case QuickFilter::missingFollowUp:
      return row.follow_up == FollowUpStatus::overdue;
    case QuickFilter::pendingBilling:
      return row.billing_pending && past;
    case QuickFilter::pendingPayment:
      return past && payment_status(row.pricing) != PaymentStatus::paid;
  }
  return true;
}

JournalListing build_procedure_listing(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs, const EntryPricer& pricer,
                                       const JournalCriteria& criteria, const CalendarDate& today,
                                       const SearchTextSource* search_text) {
  JournalListing listing;
  JournalRows rows(entries, catalogs, pricer, criteria, today, std::nullopt, search_text);
  while (auto row = rows.next()) {
    ++listing.counts.all;
    if (passes_quick_filter(*row, QuickFilter::missingFollowUp, today)) {
      ++listing.counts.missing_follow_up;
    }
    if (passes_quick_filter(*row, QuickFilter::pendingBilling, today)) {
      ++listing.counts.pending_billing;
    }
    if (passes_quick_filter(*row, QuickFilter::pendingPayment, today)) {
      ++listing.counts.pending_payment;
    }
    if (passes_quick_filter(*row, criteria.quick_filter, today)) {
      listing.rows.push_back(std::move(*row));
    }
  }
  sort_journal_rows(listing.rows, criteria.sort, criteria.direction, catalogs);
  return listing;
}

std::vector<ColumnFacet> column_facets(std::span<const ProcedureEntry> entries,
                                       const CatalogIndex& catalogs, const EntryPricer& pricer,
                                       const JournalCriteria& criteria, JournalColumn column,
                                       const CalendarDate& today,
                                       const SearchTextSource* search_text) {
  std::vector<std::pair<ColumnKey, std::uint32_t>> counted;
  const auto add = [&](const ColumnKey& key, std::uint32_t count) {
    const auto found = std::find_if(counted.begin(), counted.end(),
                                    [&](const auto& facet) { return facet.first == key; });
    if (found == counted.end()) {
      counted.emplace_back(key, count);
    } else {
      found->second += count;
    }
  };
  for (const JournalColumnFilter& filter : criteria.filters) {
    if (filter.column != column) continue;
    for (const ColumnKey& key : filter.keys) add(key, 0);
  }
  JournalRows rows(entries, catalogs, pricer, criteria, today, column, search_text);
  while (auto row = rows.next()) {
    if (!passes_quick_filter(*row, criteria.quick_filter, today)) continue;
    for (const ColumnKey& key : column_keys(*row, column)) add(key, 1);
  }

  struct Labelled {
    ColumnFacet facet;
    bool none;
    int ordinal;
    std::string folded;
  };
  std::vector<Labelled> labelled;
  labelled.reserve(counted.size());
  for (const auto& [key, count] : counted) {
    std::optional<std::string> label;
    if (const auto* id = std::get_if<crypto::Uuid>(&key)) {
      const auto item = catalogs.find(*id);
      if (item == catalogs.end()) continue;
      if (column == JournalColumn::codification && item->second.code) {
        label = *item->second.code;
      } else if (column == JournalColumn::codification) {
        label = item->second.label;
      } else {
        label = catalog_display_text(item->second);
      }
    }
    std::string folded = label ? text::fold_search_text(*label) : std::string();
    labelled.push_back(Labelled{ColumnFacet{column_value(key), std::move(label), count},
                                std::holds_alternative<std::monostate>(key), key_ordinal(key),
                                std::move(folded)});
  }
  std::stable_sort(labelled.begin(), labelled.end(), [](const Labelled& a, const Labelled& b) {
    return std::tie(a.none, a.ordinal, a.folded) < std::tie(b.none, b.ordinal, b.folded);
  });
  std::vector<ColumnFacet> facets;
  facets.reserve(labelled.size());
  for (Labelled& l : labelled) facets.push_back(std::move(l.facet));
  return facets;
}

}  // namespace tavrel::core::procedure_log
