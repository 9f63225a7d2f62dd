// The journal query as the core uses it: the search, the quick filter, the
// sort, the period and the column filters turned into typed column keys;
// the keys a row presents for each column; the text search over a
// procedure and its catalog labels. Pure functions; any thread.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/procedure_query.h"

namespace tavrel::core::procedure_log {

// The value a journal column takes; std::monostate is "nothing recorded".
// Two keys are equal when kind and payload are.
using ColumnKey = std::variant<std::monostate, crypto::Uuid, Laterality, FeeBracket, PaymentStatus,
                               FollowUpStatus>;

struct JournalColumnFilter {
  JournalColumn column = JournalColumn::pathology;
  // In the order of the query's values; empty imposes nothing.
  std::vector<ColumnKey> keys;
};

// Owns its texts and lists; lives for one call.
struct JournalCriteria {
  std::string search;
  QuickFilter quick_filter = QuickFilter::all;
  SortField sort = SortField::surgeryDate;
  SortDirection direction = SortDirection::descending;
  std::optional<TimeframePreset> timeframe;
  std::vector<JournalColumnFilter> filters;
};

// `query` read for the core: each filter value becomes the key of its
// column's own member (an absent member, an empty id and notRecorded give
// nothing recorded); other members are ignored. Errors: invalidInput when an
// id text of an id column is no UUID. `query` is consumed.
Expected<JournalCriteria, CoreError> parse_procedure_query(ProcedureQuery query);

// The bracket of a recorded over-fee in cents: 0 zero, up to 4,999 under50
// (a negative amount too), up to 9,999 from50To100, up to 19,999
// from100To200, from200 above.
FeeBracket fee_bracket(std::int64_t cents);

// The keys `row` presents in `column`, never empty: the stored pathology and
// tag ids, the distinct surgery types and codification items in order of
// first occurrence, the laboratory, the laterality, the over-fee bracket,
// the payment status, the follow-up status; nothing recorded as the single
// key std::monostate.
std::vector<ColumnKey> column_keys(const JournalRow& row, JournalColumn column);

// The search words of `search`: its folded form split at white space; empty
// for no text condition.
std::vector<std::string> search_tokens(std::string_view search);

// The folded text a search runs over: names, notes, follow-up notes, the
// surgery date as "%Y-%m-%d %d/%m/%Y", then the display texts of the
// pathologies, the distinct surgery types, the laboratory, the adverse-event
// type (only when the flag is set), the tags and the distinct codification
// items; ids missing from `catalogs` add nothing.
std::string searched_text(const EntryContent& content, const CatalogIndex& catalogs);

// Whether every token is a substring of searched_text.
bool matches_search(const EntryContent& content, const CatalogIndex& catalogs,
                    std::span<const std::string> tokens);

// Whether every token is a substring of `text`, a searched_text.
bool matches_search_text(std::string_view text, std::span<const std::string> tokens);

// The searched_text of a stored procedure's content, bound by the calling
// service to its catalog index; it may give a text kept from an earlier
// call, provided it equals the one searched_text would make now.
using SearchTextSource = std::function<std::string(const ProcedureEntry&)>;

// The ColumnValue of `key`, only the member of its kind set.
ColumnValue column_value(const ColumnKey& key);

}  // namespace tavrel::core::procedure_log
