// The coding issues that pricing a set of acts can raise, with their
// payloads. Pricing problems are never errors: each is an issue attached to
// the act it concerns or to the whole set.
//
// Thread rules: plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ccam/domain/codes.h"
#include "ccam/domain/date.h"

namespace ccam {

// Bridge enumeration, sent as its index: the order is frozen.
enum class BillingIssueKind : std::uint8_t {
  kProfileMissing = 0,
  kOutsideHistory = 1,
  kNotInReference = 2,
  kNotInForce = 3,
  kNoTariff = 4,
  kAgeRestricted = 5,
  kSexRestricted = 6,
  kActivityUnavailable = 7,
  kPhaseUnavailable = 8,
  kModifierNotAllowed = 9,
  kModifierAgeRestricted = 10,
  kModifierOncePerClaim = 11,
  kTooManyModifiers = 12,
  kIncompatibleModifiers = 13,
  kIncompatibleActs = 14,
  kComplementaryWithoutMain = 15,
  kExcludedByAssociation = 16,
  kDuplicatePrincipal = 17,
  kNoAssociationRate = 18,
};

// The kind's name as the bridge and the diagnostics spell it
// ("profileMissing", ...).
std::string_view billing_issue_kind_name(BillingIssueKind kind);

// One issue: its kind and the payload that kind carries (all other fields
// absent):
//   outsideHistory: date (the history start);
//   activityUnavailable: activity; phaseUnavailable: phase;
//   modifierNotAllowed, modifierAgeRestricted, modifierOncePerClaim:
//     first_modifier;
//   tooManyModifiers: count (the maximum);
//   incompatibleModifiers: first_modifier < second_modifier;
//   incompatibleActs: first_act < second_act;
//   noAssociationRate: association.
struct CodingIssue {
  BillingIssueKind kind;
  std::optional<ActCode> first_act;
  std::optional<ActCode> second_act;
  std::optional<ModifierCode> first_modifier;
  std::optional<ModifierCode> second_modifier;
  std::optional<ActivityCode> activity;
  std::optional<PhaseCode> phase;
  std::optional<AssociationCode> association;
  std::optional<std::uint32_t> count;
  std::optional<Date> date;

  static CodingIssue of(BillingIssueKind kind) {
    return CodingIssue{kind, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  }
  static CodingIssue outside_history(const Date& history_start);
  static CodingIssue activity_unavailable(ActivityCode activity);
  static CodingIssue phase_unavailable(PhaseCode phase);
  // modifierNotAllowed, modifierAgeRestricted or modifierOncePerClaim.
  static CodingIssue modifier(BillingIssueKind kind, ModifierCode modifier);
  static CodingIssue too_many_modifiers(std::uint32_t maximum);
  // REQUIRES: a < b.
  static CodingIssue incompatible_modifiers(ModifierCode a, ModifierCode b);
  // REQUIRES: a < b.
  static CodingIssue incompatible_acts(const ActCode& a, const ActCode& b);
  static CodingIssue no_association_rate(AssociationCode code);

  friend bool operator==(const CodingIssue&, const CodingIssue&) = default;
};

}  // namespace ccam
