/*
 * Builds issues and names their kinds. Each factory starts from CodingIssue::of(), which leaves
 * every payload field absent, and sets just the fields its kind carries; equality compares all
 * fields, so two issues match only with the same kind and payload. Arguments are stored as given,
 * which leaves ordering and choice of kind to the caller.
 */
#include "ccam/billing/coding_issue.h"

namespace ccam {

// The returned views refer to string literals, so they stay valid for the whole run.
std::string_view billing_issue_kind_name(BillingIssueKind kind) {
  switch (kind) {
    case BillingIssueKind::kProfileMissing:
      return "profileMissing";
    case BillingIssueKind::kOutsideHistory:
      return "outsideHistory";
    case BillingIssueKind::kNotInReference:
      return "notInReference";
    case BillingIssueKind::kNotInForce:
      return "notInForce";
    case BillingIssueKind::kNoTariff:
      return "noTariff";
    case BillingIssueKind::kAgeRestricted:
      return "ageRestricted";
    case BillingIssueKind::kSexRestricted:
      return "sexRestricted";
    case BillingIssueKind::kActivityUnavailable:
      return "activityUnavailable";
    case BillingIssueKind::kPhaseUnavailable:
      return "phaseUnavailable";
    case BillingIssueKind::kModifierNotAllowed:
      return "modifierNotAllowed";
    case BillingIssueKind::kModifierAgeRestricted:
      return "modifierAgeRestricted";
    case BillingIssueKind::kModifierOncePerClaim:
      return "modifierOncePerClaim";
    case BillingIssueKind::kTooManyModifiers:
      return "tooManyModifiers";
    case BillingIssueKind::kIncompatibleModifiers:
      return "incompatibleModifiers";
    case BillingIssueKind::kIncompatibleActs:
      return "incompatibleActs";
    case BillingIssueKind::kComplementaryWithoutMain:
      return "complementaryWithoutMain";
    case BillingIssueKind::kExcludedByAssociation:
      return "excludedByAssociation";
    case BillingIssueKind::kDuplicatePrincipal:
      return "duplicatePrincipal";
    case BillingIssueKind::kNoAssociationRate:
      return "noAssociationRate";
  }
  // Reached only by a value outside the enumeration, such as a bad cast. The switch has no
  // default, so compilers can warn when a new kind lacks a name.
  return "unknown";
}

CodingIssue CodingIssue::outside_history(const Date& history_start) {
  CodingIssue issue = of(BillingIssueKind::kOutsideHistory);
  issue.date = history_start;
  return issue;
}

CodingIssue CodingIssue::activity_unavailable(ActivityCode activity) {
  CodingIssue issue = of(BillingIssueKind::kActivityUnavailable);
  issue.activity = activity;
  return issue;
}

CodingIssue CodingIssue::phase_unavailable(PhaseCode phase) {
  CodingIssue issue = of(BillingIssueKind::kPhaseUnavailable);
  issue.phase = phase;
  return issue;
}

// The kind is not checked here; it must be one whose payload is a single modifier.
CodingIssue CodingIssue::modifier(BillingIssueKind kind, ModifierCode modifier) {
  CodingIssue issue = of(kind);
  issue.first_modifier = modifier;
  return issue;
}

// Carries the allowed maximum, not the number of modifiers found.
CodingIssue CodingIssue::too_many_modifiers(std::uint32_t maximum) {
  CodingIssue issue = of(BillingIssueKind::kTooManyModifiers);
  issue.count = maximum;
  return issue;
}

// The two codes are not sorted here: passing them reversed would make an issue unequal to the same
// conflict built in order.
CodingIssue CodingIssue::incompatible_modifiers(ModifierCode a, ModifierCode b) {
  CodingIssue issue = of(BillingIssueKind::kIncompatibleModifiers);
  issue.first_modifier = a;
  issue.second_modifier = b;
  return issue;
}

CodingIssue CodingIssue::incompatible_acts(const ActCode& a, const ActCode& b) {
  CodingIssue issue = of(BillingIssueKind::kIncompatibleActs);
  issue.first_act = a;
  issue.second_act = b;
  return issue;
}

CodingIssue CodingIssue::no_association_rate(AssociationCode code) {
  CodingIssue issue = of(BillingIssueKind::kNoAssociationRate);
  issue.association = code;
  return issue;
}

}  // namespace ccam
