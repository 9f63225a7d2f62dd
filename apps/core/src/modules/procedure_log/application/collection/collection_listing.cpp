#include "modules/procedure_log/application/collection/collection_listing.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "modules/procedure_log/application/collection/amount_search.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/money.h"

namespace tavrel::core::procedure_log {

namespace {

std::optional<PaymentSuggestion> exact_match(const std::vector<PaymentSuggestion>& suggestions,
                                             std::int64_t amount) {
  std::optional<PaymentSuggestion> match;
  for (const PaymentSuggestion& suggestion : suggestions) {
    if (suggestion.amount != amount) continue;
    if (match) return PaymentSuggestion{std::nullopt, amount};
    match = PaymentSuggestion{suggestion.kind, amount};
  }
  return match;
}

std::int64_t distance(std::int64_t a, std::int64_t b) {
  const std::int64_t d = subtract_cents(a, b);
  return d == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                                                       : (d < 0 ? -d : d);
}

std::optional<PaymentSuggestion> near_match(const std::vector<PaymentSuggestion>& suggestions,
                                            std::int64_t amount) {
  std::optional<PaymentSuggestion> nearest;
  std::int64_t best = kNearMatchCents + 1;
  for (const PaymentSuggestion& suggestion : suggestions) {
    const std::int64_t d = distance(suggestion.amount, amount);
    if (d < best) {
      best = d;
      nearest = suggestion;
    }
  }
  return nearest;
}

}  // namespace

CollectionListingView build_collection_listing(std::vector<JournalRow> awaiting,
                                               const CatalogIndex& catalogs,
                                               std::string_view text) {
  CollectionListingView view;
  view.awaiting_count = static_cast<std::uint32_t>(
      std::min<std::size_t>(awaiting.size(), std::numeric_limits<std::uint32_t>::max()));
  const AmountSearch search = read_amount_search(text);
  view.amount_cents = search.amount_cents;
  bool any_exact = false;
  for (JournalRow& row : awaiting) {
    PaymentSummary payments = payment_summary(row.pricing);
    view.outstanding_cents = add_cents(view.outstanding_cents, payments.outstanding);
    if (!search.words.empty() && !matches_search(row.entry.content, catalogs, search.words)) {
      continue;
    }
    CollectionEntry entry{std::move(row), std::move(payments), std::nullopt, std::nullopt};
    if (search.amount_cents) {
      entry.exact_match = exact_match(entry.payments.suggestions, *search.amount_cents);
      any_exact = any_exact || entry.exact_match.has_value();
    }
    view.rows.push_back(std::move(entry));
  }
  if (!search.amount_cents) return view;
  const std::int64_t amount = *search.amount_cents;
  if (!any_exact) {
    for (CollectionEntry& entry : view.rows) {
      entry.near_match = near_match(entry.payments.suggestions, amount);
    }
  }
  // Exact matches first, then near ones nearest first, then the others;
  // the journal order among equals.
  const auto rank = [amount](const CollectionEntry& entry) {
    if (entry.exact_match) return std::pair<int, std::int64_t>(0, 0);
    if (entry.near_match)
      return std::pair<int, std::int64_t>(1, distance(entry.near_match->amount, amount));
    return std::pair<int, std::int64_t>(2, 0);
  };
  std::stable_sort(
      view.rows.begin(), view.rows.end(),
      [&](const CollectionEntry& a, const CollectionEntry& b) { return rank(a) < rank(b); });
  return view;
}

Expected<CollectionListingView, ProcedureLogError> list_collection(
    const ProcedureLogServices& services, std::string_view text) {
  JournalCriteria criteria;
  criteria.quick_filter = QuickFilter::pendingPayment;
  criteria.sort = SortField::surgeryDate;
  criteria.direction = SortDirection::descending;
  auto page = query_procedures(services, criteria);
  if (!page) return make_unexpected(std::move(page).error());
  CollectionListingView view =
      build_collection_listing(std::move(page->listing.rows), page->catalogs, text);
  view.today = page->today;
  view.catalogs = std::move(page->catalogs);
  return view;
}

}  // namespace tavrel::core::procedure_log
