// The collection desk's listing: the procedures still awaiting payment
// (the journal's pending-payment rows, latest surgery first), narrowed by
// the search words of the desk's text and ordered by the amount it holds:
// procedures that suggest exactly that payment first, then those that
// suggest a payment within 1 € of it, nearest first. Thread rules: any
// worker thread; several at a time. The builder is a pure function.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// How far from the searched amount a suggestion still counts as near.
inline constexpr std::int64_t kNearMatchCents = 100;

struct CollectionEntry {
  JournalRow row;
  PaymentSummary payments;
  // The searched amount with the kind of the suggestion that equals it
  // (no kind when two suggestions do).
  std::optional<PaymentSuggestion> exact_match;
  // Only when no listed procedure matches exactly: the suggestion nearest
  // to the searched amount within kNearMatchCents, the earlier on a tie.
  std::optional<PaymentSuggestion> near_match;
};

struct CollectionListingView {
  std::vector<CollectionEntry> rows;
  std::optional<std::int64_t> amount_cents;
  // Over every procedure awaiting payment, whatever the text.
  std::uint32_t awaiting_count = 0;
  std::int64_t outstanding_cents = 0;
  CalendarDate today = kEpochDate;
  // What the rows were labelled with.
  CatalogIndex catalogs;
};

// `awaiting`: the journal's pending-payment rows in journal order.
CollectionListingView build_collection_listing(std::vector<JournalRow> awaiting,
                                               const CatalogIndex& catalogs, std::string_view text);

// The listing of the session's log today for `text`. Errors: storage.
Expected<CollectionListingView, ProcedureLogError> list_collection(
    const ProcedureLogServices& services, std::string_view text);

}  // namespace tavrel::core::procedure_log
