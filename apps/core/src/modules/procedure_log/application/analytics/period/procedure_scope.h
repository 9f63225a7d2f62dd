// Which procedures a report looks at, and their pricing: the live
// procedures of a period that pass every cross filter, walked lazily in the
// order of the log, then priced once each into what every figure reads.
// Pure functions over what the caller loaded; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/procedure_pricing.h"
#include "modules/procedure_log/domain/redevance_schedule.h"

namespace tavrel::core::procedure_log {

// Whether `entry` is in scope: not deleted, its surgery date in `range`
// (both ends included), and every filter passed: an id filter by one of its
// keys in the dimension (a filter of none: by having no key there), the
// value filters by equal values (none only matches a missing value), the
// fee bracket by equality; payment filters always pass here (they apply
// after pricing).
bool entry_in_scope(const ProcedureEntry& entry, const DayRange& range,
                    std::span<const ScopeFilter> filters);

// The procedures in scope, as a lazy sequence over the log: each procedure
// is tested when the walk reaches it, in the order of the given list.
// Borrows the entries and the filters for its lifetime.
class EntriesInScope {
 public:
  class iterator {
   public:
    using value_type = ProcedureEntry;
    using difference_type = std::ptrdiff_t;
    using reference = const ProcedureEntry&;
    using pointer = const ProcedureEntry*;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    reference operator*() const { return owner_->entries_[index_]; }
    pointer operator->() const { return &owner_->entries_[index_]; }
    iterator& operator++();
    iterator operator++(int);
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

   private:
    friend class EntriesInScope;
    iterator(const EntriesInScope* owner, std::size_t index);
    void skip();

    const EntriesInScope* owner_ = nullptr;
    std::size_t index_ = 0;
  };

  EntriesInScope(std::span<const ProcedureEntry> entries, const DayRange& range,
                 std::span<const ScopeFilter> filters);

  iterator begin() const;
  iterator end() const;

 private:
  std::span<const ProcedureEntry> entries_;
  DayRange range_;
  std::span<const ScopeFilter> filters_;
};

EntriesInScope entries_in_scope(std::span<const ProcedureEntry> entries, const DayRange& range,
                                std::span<const ScopeFilter> filters);

// The clinic's fee on a CCAM amount at `rate` hundredths of a percent:
// floor((ccam × rate + 5000) / 10000), computed on 128 bits and held at the
// 64-bit bounds.
std::int64_t redevance_amount(std::int64_t ccam_cents, std::uint16_t rate);

// One procedure in scope with what its pricing gave. Borrows the entry.
struct ScopedProcedure {
  const ProcedureEntry* entry = nullptr;
  std::vector<ComplianceFinding> findings;
  // 0 when the CCAM total is not known.
  std::int64_t ccam_total = 0;
  // 0 when no over-fee is recorded.
  std::int64_t over_fee = 0;
  std::int64_t redevance = 0;
  std::int64_t received = 0;
  std::int64_t outstanding = 0;
  bool unpriced = false;
  PaymentStatus payment = PaymentStatus::unpaid;
};

// The procedures of entries_in_scope, each priced once with `pricing`, its
// redevance at the rate in effect on its surgery date; those whose payment
// status differs from the value of any payment filter are dropped. In the
// order of the given list.
std::vector<ScopedProcedure> priced_procedures_in_scope(std::span<const ProcedureEntry> entries,
                                                        const DayRange& range,
                                                        std::span<const ScopeFilter> filters,
                                                        const EntryPricer& pricing,
                                                        const RedevanceSchedule& redevance);

}  // namespace tavrel::core::procedure_log
