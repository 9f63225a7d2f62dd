// The in-memory CCAM nomenclature: acts with their dated versions,
// activities, phases and tariffs per grid, the chapter tree, the incompatible
// act pairs, the dated modifier, association and grid rule tables, and the
// labels of grids, contexts, activities, phases and modifiers.
//
// A Nomenclature is made once (from a decoded snapshot, or by the archive
// import, both ending with Nomenclature::from_parts) and never changed. Any
// number of threads may read it at once without a lock; the two lazily built
// caches are once-only slots.
//
// Conventions: amounts are signed 64-bit cents; rates are unsigned 32-bit
// per-mille (1000 = 100 %); grid and context codes are unsigned 16-bit.
// Readers must not assume that chapter ids, grid codes or context codes
// resolve: the model accepts them unchecked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ccam/domain/codes.h"
#include "ccam/domain/date.h"
#include "ccam/domain/dated.h"
#include "ccam/domain/modifier_set.h"
#include "ccam/domain/once_slot.h"
#include "ccam/domain/shared_text.h"

namespace ccam {

// The act search index, built on first search (defined with the search).
class SearchIndex;

// The type of an act version. Index values are frozen: they are the bytes of
// the stored snapshot.
enum class ActKind : std::uint8_t { kIsolated = 0, kProcedure = 1, kComplementary = 2 };

// The sex an act is reserved to. In the stored snapshot: 0 none, 1 male,
// 2 female (frozen).
enum class Sex : std::uint8_t { kMale = 0, kFemale = 1 };

// Reimbursement of an act. Index values 0 to 2 (frozen); the snapshot stores
// index + 1.
enum class Reimbursement : std::uint8_t {
  kReimbursable = 0,
  kNotReimbursable = 1,
  kConditional = 2,
};

// A patient age bound: `unit` 0 whole days, 1 whole months, 2 whole years.
struct AgeBound {
  std::uint16_t value = 0;
  std::uint8_t unit = 0;
  friend bool operator==(const AgeBound&, const AgeBound&) = default;
};

struct Chapter {
  std::uint32_t id = 0;
  // None for a root chapter. May name no chapter of the map.
  std::optional<std::uint32_t> parent;
  // The dotted chapter number such as "01.01.01".
  std::string code;
  SharedText label;
};

// The base price of a phase in one tariff grid.
struct PhaseTariff {
  std::uint16_t grid = 0;
  std::int64_t amount = 0;  // cents
  friend bool operator==(const PhaseTariff&, const PhaseTariff&) = default;
};

struct Phase {
  PhaseCode code;
  // Patient age in whole years, bounds included.
  std::optional<std::uint8_t> min_age;
  std::optional<std::uint8_t> max_age;
  // Sorted by grid, one per grid.
  std::vector<PhaseTariff> tariffs;
};

// An act activity listed as associable with an activity.
struct AssociatedAct {
  ActCode act;
  ActivityCode activity;
  friend bool operator==(const AssociatedAct&, const AssociatedAct&) = default;
  friend auto operator<=>(const AssociatedAct&, const AssociatedAct&) = default;
};

struct Activity {
  ActivityCode code;
  // The modifiers allowed on this activity.
  ModifierSet modifiers;
  std::vector<Phase> phases;
  std::vector<AssociatedAct> associated_acts;
};

// One dated state of an act.
struct ActVersion {
  Date start{};
  std::optional<Date> end;  // exclusive
  SharedText label;
  SharedText short_label;
  ActKind kind = ActKind::kIsolated;
  std::optional<std::uint32_t> chapter;
  std::optional<Sex> sex;  // none: open to both
  Reimbursement reimbursement = Reimbursement::kReimbursable;
  bool prior_agreement = false;
  std::vector<Activity> activities;
};

struct Act {
  ActCode code;
  // Sorted by start (stable); never empty.
  std::vector<ActVersion> versions;

  // The version in force on `d`, or null (see find_in_force). The pointer
  // lives as long as this act.
  const ActVersion* version_at(const Date& d) const { return find_in_force(versions, d); }
};

// What a modifier adds in a grid over a period.
struct ModifierRate {
  Date start{};
  std::optional<Date> end;
  SharedText label;
  std::uint32_t rate = 1000;  // per-mille multiplier of the base price
  std::int64_t amount = 0;    // cents added
};

struct ModifierAgeLimit {
  Date start{};
  std::optional<Date> end;
  std::optional<AgeBound> min;
  std::optional<AgeBound> max;
};

using ModifierGridKey = std::pair<ModifierCode, std::uint16_t>;
using ModifierPairKey = std::pair<ModifierCode, ModifierCode>;
using AssociationGridKey = std::pair<AssociationCode, std::uint16_t>;
// (practitioner context, beneficiary context).
using ContextPairKey = std::pair<std::uint16_t, std::uint16_t>;
using ActCodePair = std::pair<ActCode, ActCode>;

// The eight dated rule tables. Every dated list is normalised (see
// normalize_dated_list), except the spans of modifier_combinations, which are
// kept exactly as received.
struct RuleTables {
  std::map<ModifierGridKey, std::vector<ModifierRate>> modifier_rates;
  // The two modifiers of a key stay in the order received.
  std::map<ModifierPairKey, std::vector<DateSpan>> modifier_combinations;
  std::map<ModifierCode, std::vector<ModifierAgeLimit>> modifier_age_limits;
  // Value 1: the modifier may be billed once per claim; 0: no such limit.
  std::map<ModifierCode, std::vector<DatedValue<std::uint8_t>>> modifier_once_per_claim;
  std::vector<DatedValue<std::uint8_t>> max_modifiers;
  std::map<AssociationGridKey, std::vector<DatedValue<std::uint32_t>>> association_rates;
  // Grid code to the rate of a complementary act coded without association.
  std::map<std::uint16_t, std::vector<DatedValue<std::uint32_t>>> complementary_rates;
  std::map<ContextPairKey, std::vector<DatedValue<std::uint16_t>>> grid_assignments;
};

// The six label tables.
struct LabelTables {
  std::map<std::uint16_t, SharedText> grid_labels;
  std::map<std::uint16_t, SharedText> practitioner_context_labels;
  std::map<std::uint16_t, SharedText> beneficiary_context_labels;
  std::map<ActivityCode, SharedText> activity_labels;
  std::map<PhaseCode, SharedText> phase_labels;
  std::map<ModifierCode, SharedText> modifier_labels;
};

// Everything Nomenclature::from_parts assembles.
struct NomenclatureParts {
  std::optional<std::uint32_t> version;
  Date version_date{};
  Date history_start{};
  // Any order; each act's versions already sorted by start.
  std::vector<Act> acts;
  std::map<std::uint32_t, Chapter> chapters;
  // Any order, repeats and self pairs allowed.
  std::vector<ActCodePair> incompatible_pairs;
  RuleTables rules;
  LabelTables labels;
};

class Nomenclature {
 public:
  // The final assembly; cannot fail. Sorts the acts by code (stable) and
  // keeps the first of acts with equal codes; drops self pairs, orders each
  // pair smaller code first and keeps each pair once; moves the rest in.
  // Both caches start empty.
  static Nomenclature from_parts(NomenclatureParts parts);

  Nomenclature(Nomenclature&&) noexcept = default;
  Nomenclature& operator=(Nomenclature&&) noexcept = default;
  Nomenclature(const Nomenclature&) = delete;
  Nomenclature& operator=(const Nomenclature&) = delete;

  const std::optional<std::uint32_t>& version() const { return version_; }
  // The date at which this nomenclature is current.
  const Date& version_date() const { return version_date_; }
  // The first date the history covers.
  const Date& history_start() const { return history_start_; }
  // Sorted by code, each code once.
  const std::vector<Act>& acts() const { return acts_; }
  const std::map<std::uint32_t, Chapter>& chapters() const { return chapters_; }
  // First code smaller; no code paired with itself.
  const std::set<ActCodePair>& incompatible_acts() const { return incompatible_acts_; }
  const RuleTables& rules() const { return rules_; }
  const LabelTables& labels() const { return labels_; }

  // The act of `code` (binary search), or null. Lives as long as this.
  const Act* find_act(const ActCode& code) const;
  // The version of `code` in force on `d`, or null.
  const ActVersion* act_at(const ActCode& code, const Date& d) const;

  // The lazily built caches (filled by the search and by the incompatible-act
  // lookup). Valid only on a nomenclature that has not been moved from.
  const OnceSlot<SearchIndex>& search_index() const { return caches_->search_index; }
  const OnceSlot<std::map<ActCode, std::vector<ActCode>>>& incompatibility_index() const {
    return caches_->incompatibility_index;
  }

 private:
  struct Caches {
    OnceSlot<SearchIndex> search_index;
    OnceSlot<std::map<ActCode, std::vector<ActCode>>> incompatibility_index;
  };

  Nomenclature() = default;

  std::optional<std::uint32_t> version_;
  Date version_date_{};
  Date history_start_{};
  std::vector<Act> acts_;
  std::map<std::uint32_t, Chapter> chapters_;
  std::set<ActCodePair> incompatible_acts_;
  RuleTables rules_;
  LabelTables labels_;
  std::unique_ptr<Caches> caches_;
};

}  // namespace ccam
