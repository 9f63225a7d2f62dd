// The decoded content of a nomenclature snapshot, exactly as the byte layout
// gives it: labels as positions in the text table, dates as the stored
// integers, act codes as their 7 raw bytes, modifiers as the characters read,
// enumerations as the bytes read, and each phase's two tariff lists.
// build_nomenclature checks and converts it into the model.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ccam::snapshot {

using RawActCode = std::array<char, 7>;

// The code is stored inline as text, while the label is a position in Content::texts.
struct Chapter {
  std::uint32_t id = 0;
  std::optional<std::uint32_t> parent;
  std::string code;
  std::uint32_t label = 0;
};

// An amount of 2500 with grids = 10 (binary 1010) means grids 1 and 3 both cost 2500.
struct GroupedTariff {
  std::int64_t amount = 0;
  std::uint64_t grids = 0;  // bit g: grid g has this amount
};

// The encoder uses this form for grids 64 and above, which have no bit in GroupedTariff::grids.
struct OtherTariff {
  std::uint16_t grid = 0;
  std::int64_t amount = 0;
};

// The encoder puts a tariff in one of the two lists, by grid number; a reader of this struct needs
// both to have the full set.
struct Phase {
  std::uint8_t code = 0;
  std::vector<GroupedTariff> grouped;
  std::vector<OtherTariff> other;
  std::optional<std::uint8_t> min_age;
  std::optional<std::uint8_t> max_age;
};

struct Associated {
  RawActCode act{};
  std::uint8_t activity = 0;
};

struct Activity {
  std::uint8_t code = 0;
  // The modifier set as one bit mask, in the form of the model's bits().
  std::uint64_t modifiers = 0;
  std::vector<Phase> phases;
  std::vector<Associated> associated;
};

struct Version {
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
  // Both labels are positions in Content::texts, not yet checked against its size.
  std::uint32_t label = 0;
  std::uint32_t short_label = 0;
  std::uint8_t kind = 0;
  std::optional<std::uint32_t> chapter;
  // 0 when no sex is given, 1 for kMale, 2 for the other value.
  std::uint8_t sex = 0;
  // The encoder writes the enumerator's number plus one, so converting back means subtracting one.
  std::uint8_t reimbursement = 0;
  bool prior_agreement = false;
  std::vector<Activity> activities;
};

struct Act {
  RawActCode code{};
  std::vector<Version> versions;
};

struct Span {
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
};

// The value type follows the field: 8 bits for counts and flags, 16 for grids, 32 for rates.
template <class V>
struct Dated {
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
  V value{};
};

struct Rate {
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
  std::uint32_t rate = 0;
  std::int64_t amount = 0;
  std::uint32_t label = 0;
};

struct ModifierRates {
  // Wide enough for any UTF-8 character, since the limit to ASCII letters and digits is applied
  // only when the model is built.
  char32_t modifier = 0;
  std::uint16_t grid = 0;
  std::vector<Rate> entries;
};

struct ModifierPair {
  char32_t first = 0;
  char32_t second = 0;
  std::vector<Span> spans;
};

struct AgeBound {
  std::uint16_t value = 0;
  // Values 0 to 2 are accepted by build_nomenclature.
  std::uint8_t unit = 0;
};

struct AgeLimit {
  std::uint32_t start = 0;
  std::optional<std::uint32_t> end;
  std::optional<AgeBound> min;
  std::optional<AgeBound> max;
};

struct ModifierAges {
  char32_t modifier = 0;
  std::vector<AgeLimit> entries;
};

struct ModifierFlags {
  char32_t modifier = 0;
  // The decoder leaves only 0 or 1 in these values.
  std::vector<Dated<std::uint8_t>> entries;
};

struct AssociationRates {
  std::uint8_t code = 0;  // official code 1 to 5
  std::uint16_t grid = 0;
  std::vector<Dated<std::uint32_t>> entries;
};

struct ComplementaryRates {
  std::uint16_t grid = 0;
  std::vector<Dated<std::uint32_t>> entries;
};

struct GridAssignments {
  std::uint16_t practitioner = 0;
  std::uint16_t beneficiary = 0;
  std::vector<Dated<std::uint16_t>> entries;
};

// Pairs of key and text position, kept as a list so that stored order and repeated keys survive
// decoding.
template <class K>
using LabelList = std::vector<std::pair<K, std::uint32_t>>;

// The fields stand in the order in which they are read. Decoding proves only that the bytes have
// the right shape; numbers may still be out of range.
struct Content {
  std::optional<std::uint32_t> version;
  std::uint32_t version_date = 0;
  std::uint32_t history_start = 0;
  // A label field elsewhere in the content is an index into this list, counted from 0.
  std::vector<std::string> texts;
  std::vector<Chapter> chapters;
  std::vector<Act> acts;
  std::vector<std::pair<RawActCode, RawActCode>> incompatible_acts;
  std::vector<ModifierRates> modifier_rates;
  std::vector<ModifierPair> modifier_combinations;
  std::vector<ModifierAges> modifier_age_limits;
  std::vector<ModifierFlags> modifier_once_per_claim;
  std::vector<Dated<std::uint8_t>> max_modifiers;
  std::vector<AssociationRates> association_rates;
  std::vector<ComplementaryRates> complementary_rates;
  std::vector<GridAssignments> grid_assignments;
  LabelList<std::uint16_t> grid_labels;
  LabelList<std::uint16_t> practitioner_context_labels;
  LabelList<std::uint16_t> beneficiary_context_labels;
  LabelList<std::uint8_t> activity_labels;
  LabelList<std::uint8_t> phase_labels;
  LabelList<char32_t> modifier_labels;
};

}  // namespace ccam::snapshot
