/*
 * Selects the live procedures of a period and prices them. entry_in_scope decides on one entry,
 * EntriesInScope applies it lazily as its iterator advances, and priced_procedures_in_scope walks
 * that sequence, calling the pricer once for each entry reached. Payment filters take a second
 * path: they pass the first test and are applied after pricing, when the status is known. The
 * sequence and the results point into the caller's entries, which must stay in place while they
 * are used.
 */
#include "modules/procedure_log/application/analytics/period/procedure_scope.h"

#include <algorithm>
#include <limits>

#include "modules/procedure_log/application/analytics/period/procedure_dimensions.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/rate_in_effect.h"

namespace tavrel::core::procedure_log {

namespace {

// Whether `content` has `id` among its keys in the id dimension, or, for
// none, has no key there; reads only the one field.
bool matches_id(const EntryContent& content, FilterDimension dimension,
                const std::optional<crypto::Uuid>& id) {
  // Without an id, only an empty list matches; with one, a single matching item is enough.
  // Repeated items need no removal since only presence counts.
  const auto holds = [&](const auto& items, auto id_of) {
    if (!id) return items.empty();
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& item) { return id_of(item) == *id; });
  };
  const auto same = [](const crypto::Uuid& item) -> const crypto::Uuid& { return item; };
  switch (dimension) {
    case FilterDimension::surgeryType:
      return holds(content.surgery_types,
                   [](const EntrySurgery& surgery) { return surgery.surgery_type_id; });
    case FilterDimension::pathology:
      return holds(content.pathologies, same);
    case FilterDimension::laboratory:
      // Comparing the optionals covers both cases: two empty ones are equal, and an empty one
      // never equals a set one.
      return content.laboratory == id;
    case FilterDimension::tag:
      return holds(content.tags, same);
    case FilterDimension::act:
      return holds(content.acts, [](const EntryAct& act) { return act.codification_id; });
    default:
      return false;
  }
}

bool passes(const EntryContent& content, const ScopeFilter& filter) {
  switch (filter.dimension) {
    case FilterDimension::satisfaction:
      // std::get throws std::bad_variant_access when the alternative does not match the dimension,
      // so filters must keep the invariant of ScopeFilter.
      return content.satisfaction == std::get<std::optional<Satisfaction>>(filter.value);
    case FilterDimension::outcome:
      return content.post_op_outcome == std::get<std::optional<PostOpOutcome>>(filter.value);
    case FilterDimension::feeBracket:
      return entry_fee_bracket(content) == std::get<FeeBracket>(filter.value);
    case FilterDimension::sex:
      return content.sex == std::get<std::optional<Sex>>(filter.value);
    case FilterDimension::ageBand:
      return entry_age_band(content) == std::get<std::optional<AgeBand>>(filter.value);
    case FilterDimension::payment:
      // The status depends on pricing, which has not run yet; priced_procedures_in_scope tests it.
      return true;
    default:
      return matches_id(content, filter.dimension,
                        std::get<std::optional<crypto::Uuid>>(filter.value));
  }
}

}  // namespace

bool entry_in_scope(const ProcedureEntry& entry, const DayRange& range,
                    std::span<const ScopeFilter> filters) {
  if (entry.deleted_at) return false;
  const CalendarDate& date = entry.content.surgery_date;
  if (date < range.first || range.last < date) return false;
  // Every filter must pass, and an empty list lets the entry through.
  return std::all_of(filters.begin(), filters.end(),
                     [&](const ScopeFilter& filter) { return passes(entry.content, filter); });
}

EntriesInScope::iterator::iterator(const EntriesInScope* owner, std::size_t index)
    : owner_(owner), index_(index) {
  // Moves to the first entry in scope at once, so begin never rests on a rejected one. For end the
  // index already equals the size and skip does nothing.
  skip();
}

void EntriesInScope::iterator::skip() {
  while (index_ < owner_->entries_.size() &&
         !entry_in_scope(owner_->entries_[index_], owner_->range_, owner_->filters_)) {
    ++index_;
  }
}

EntriesInScope::iterator& EntriesInScope::iterator::operator++() {
  ++index_;
  skip();
  return *this;
}

EntriesInScope::iterator EntriesInScope::iterator::operator++(int) {
  iterator before = *this;
  ++*this;
  return before;
}

EntriesInScope::EntriesInScope(std::span<const ProcedureEntry> entries, const DayRange& range,
                               std::span<const ScopeFilter> filters)
    : entries_(entries), range_(range), filters_(filters) {}

EntriesInScope::iterator EntriesInScope::begin() const { return iterator(this, 0); }

EntriesInScope::iterator EntriesInScope::end() const { return iterator(this, entries_.size()); }

EntriesInScope entries_in_scope(std::span<const ProcedureEntry> entries, const DayRange& range,
                                std::span<const ScopeFilter> filters) {
  return EntriesInScope(entries, range, filters);
}

std::int64_t redevance_amount(std::int64_t ccam_cents, std::uint16_t rate) {
  // The added 5000 rounds halves up: 12345 cents at rate 1000 give 12350000 / 10000 = 1235. The
  // product of a 64-bit and a 16-bit value can exceed 64 bits, hence the wide type.
  const __int128 fee = (static_cast<__int128>(ccam_cents) * rate + 5000) / 10000;
  // Division toward zero equals the floor for the non-negative amounts the
  // log holds; a negative product is floored explicitly.
  const __int128 floored =
      fee * 10000 > static_cast<__int128>(ccam_cents) * rate + 5000 ? fee - 1 : fee;
  // A rate above 10000 can push the fee past the 64-bit range, so it is clamped before the
  // narrowing cast.
  constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
  constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::clamp(floored, kMin, kMax));
}

std::vector<ScopedProcedure> priced_procedures_in_scope(std::span<const ProcedureEntry> entries,
                                                        const DayRange& range,
                                                        std::span<const ScopeFilter> filters,
                                                        const EntryPricer& pricing,
                                                        const RedevanceSchedule& redevance) {
  std::vector<PaymentStatus> wanted;
  for (const ScopeFilter& filter : filters) {
    if (filter.dimension == FilterDimension::payment) {
      wanted.push_back(std::get<PaymentStatus>(filter.value));
    }
  }
  std::vector<ScopedProcedure> scoped;
  for (const ProcedureEntry& entry : entries_in_scope(entries, range, filters)) {
    ProcedurePricing priced = pricing(entry);
    const PricingSummary& summary = priced.summary;
    ScopedProcedure procedure;
    procedure.entry = &entry;
    procedure.ccam_total = summary.priced ? summary.ccam_cents : 0;
    procedure.over_fee = entry.content.over_fee.value_or(0);
    // Taken on the CCAM total alone: the over-fee does not count, and an unknown total, held as 0,
    // gives 0.
    procedure.redevance = redevance_amount(procedure.ccam_total,
                                           rate_in_effect(redevance, entry.content.surgery_date));
    procedure.received = summary.received_cents;
    procedure.payment = payment_status(summary);
    // An unpriced or settled procedure keeps an outstanding of 0. Otherwise 20000 CCAM plus 15000
    // over-fee less 30000 received leaves 5000, and receiving 40000 gives 0 rather than a negative
    // balance.
    if (summary.priced && !summary.settled) {
      const std::int64_t balance =
          subtract_cents(add_cents(procedure.ccam_total, procedure.over_fee), procedure.received);
      procedure.outstanding = std::max<std::int64_t>(balance, 0);
    }
    procedure.unpriced = priced.unpriced;
    // Every requested status must equal this one, so two different payment filters keep nothing,
    // while having no payment filter drops nothing.
    if (std::any_of(wanted.begin(), wanted.end(),
                    [&](PaymentStatus status) { return status != procedure.payment; })) {
      continue;
    }
    procedure.findings = std::move(priced.findings);
    scoped.push_back(std::move(procedure));
  }
  return scoped;
}

}  // namespace tavrel::core::procedure_log
