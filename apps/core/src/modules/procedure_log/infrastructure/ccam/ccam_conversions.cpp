/*
 * Translates billing profiles, act attributes and coding issues between two parallel sets of
 * enumerations with explicit switches, not casts of the underlying numbers, so either side can
 * reorder its values without shifting a meaning. Values bound for the library go through to_ccam
 * and values coming back through from_ccam; pricing_issue builds on the latter to decide which
 * details of an issue to copy. The enumeration switches that return a value end in a fixed
 * fallback, used for a value that none of their cases names.
 */
#include "modules/procedure_log/infrastructure/ccam/ccam_conversions.h"

#include <algorithm>
#include <string>

namespace tavrel::core::procedure_log {

// Specialty, sector and option are converted independently; no combination is checked here. The
// switches have no default, so a value without a case leaves the field as ccam::BillingProfile
// initialises it. A new enumerator therefore needs its case here, or the profile would go on with
// that initial value.
ccam::BillingProfile to_ccam(const BillingProfile& profile) {
  ccam::BillingProfile out;
  switch (profile.specialty) {
    case Specialty::surgeryObstetrics:
      out.specialty = ccam::Specialty::kSurgeryObstetrics;
      break;
    case Specialty::anesthesia:
      out.specialty = ccam::Specialty::kAnesthesia;
      break;
    case Specialty::pediatrics:
      out.specialty = ccam::Specialty::kPediatrics;
      break;
    case Specialty::generalPractice:
      out.specialty = ccam::Specialty::kGeneralPractice;
      break;
    case Specialty::other:
      out.specialty = ccam::Specialty::kOther;
      break;
  }
  switch (profile.sector) {
    case ConventionSector::one:
      out.sector = ccam::ConventionSector::kOne;
      break;
    case ConventionSector::onePermanentOverfee:
      out.sector = ccam::ConventionSector::kOnePermanentOverfee;
      break;
    case ConventionSector::two:
      out.sector = ccam::ConventionSector::kTwo;
      break;
    case ConventionSector::notContracted:
      out.sector = ccam::ConventionSector::kNotContracted;
      break;
  }
  switch (profile.option) {
    case PracticeOption::none:
      out.option = ccam::PracticeOption::kNone;
      break;
    case PracticeOption::optam:
      out.option = ccam::PracticeOption::kOptam;
      break;
    case PracticeOption::optamAco:
      out.option = ccam::PracticeOption::kOptamAco;
      break;
  }
  return out;
}

// Whatever is not male becomes female, so a third enumerator would need this test turned into a
// switch.
ccam::Sex to_ccam(Sex sex) { return sex == Sex::male ? ccam::Sex::kMale : ccam::Sex::kFemale; }

ccam::LimbSide to_ccam(LimbSide side) {
  return side == LimbSide::left ? ccam::LimbSide::kLeft : ccam::LimbSide::kRight;
}

Sex from_ccam(ccam::Sex sex) { return sex == ccam::Sex::kMale ? Sex::male : Sex::female; }

ActKind from_ccam(ccam::ActKind kind) {
  switch (kind) {
    case ccam::ActKind::kIsolated:
      return ActKind::isolated;
    case ccam::ActKind::kProcedure:
      return ActKind::procedure;
    case ccam::ActKind::kComplementary:
      return ActKind::complementary;
  }
  // Reached when `kind` holds none of the values named above; the function must still return
  // something, and isolated is the fallback.
  return ActKind::isolated;
}

Reimbursement from_ccam(ccam::Reimbursement reimbursement) {
  switch (reimbursement) {
    case ccam::Reimbursement::kReimbursable:
      return Reimbursement::reimbursable;
    case ccam::Reimbursement::kNotReimbursable:
      return Reimbursement::notReimbursable;
    case ccam::Reimbursement::kConditional:
      return Reimbursement::conditional;
  }
  return Reimbursement::reimbursable;
}

// The switch runs over a plain number, so it needs a default: 2 gives threeQuarters, while
// anything other than 0 to 3 gives separateTime.
AssociationCode from_ccam(const ccam::AssociationCode& code) {
  switch (code.value()) {
    case 0:
      return AssociationCode::principal;
    case 1:
      return AssociationCode::half;
    case 2:
      return AssociationCode::threeQuarters;
    case 3:
      return AssociationCode::specific;
    default:
      return AssociationCode::separateTime;
  }
}

BillingIssueKind from_ccam(ccam::BillingIssueKind kind) {
  using K = ccam::BillingIssueKind;
  switch (kind) {
    case K::kProfileMissing:
      return BillingIssueKind::profileMissing;
    case K::kOutsideHistory:
      return BillingIssueKind::outsideHistory;
    case K::kNotInReference:
      return BillingIssueKind::notInReference;
    case K::kNotInForce:
      return BillingIssueKind::notInForce;
    case K::kNoTariff:
      return BillingIssueKind::noTariff;
    case K::kAgeRestricted:
      return BillingIssueKind::ageRestricted;
    case K::kSexRestricted:
      return BillingIssueKind::sexRestricted;
    case K::kActivityUnavailable:
      return BillingIssueKind::activityUnavailable;
    case K::kPhaseUnavailable:
      return BillingIssueKind::phaseUnavailable;
    case K::kModifierNotAllowed:
      return BillingIssueKind::modifierNotAllowed;
    case K::kModifierAgeRestricted:
      return BillingIssueKind::modifierAgeRestricted;
    case K::kModifierOncePerClaim:
      return BillingIssueKind::modifierOncePerClaim;
    case K::kTooManyModifiers:
      return BillingIssueKind::tooManyModifiers;
    case K::kIncompatibleModifiers:
      return BillingIssueKind::incompatibleModifiers;
    case K::kIncompatibleActs:
      return BillingIssueKind::incompatibleActs;
    case K::kComplementaryWithoutMain:
      return BillingIssueKind::complementaryWithoutMain;
    case K::kExcludedByAssociation:
      return BillingIssueKind::excludedByAssociation;
    case K::kDuplicatePrincipal:
      return BillingIssueKind::duplicatePrincipal;
    case K::kNoAssociationRate:
      return BillingIssueKind::noAssociationRate;
  }
  // An issue of a kind without a case is still reported, as notInReference, rather than lost.
  return BillingIssueKind::notInReference;
}

namespace {

// The parentheses select the constructor taking a count and a character; with braces the 1 would
// be taken as a character of its own.
std::string letter(const ccam::ModifierCode& code) { return std::string(1, code.value()); }

}  // namespace

// The converted kind decides which of date, number, first and second are filled. Each number or
// text detail is optional in the source and is tested before it is read, so a missing one leaves
// its field at the default instead of failing.
PricingIssue pricing_issue(const ccam::CodingIssue& issue) {
  PricingIssue out;
  out.kind = from_ccam(issue.kind);
  switch (out.kind) {
    case BillingIssueKind::outsideHistory:
      out.date = issue.date;
      break;
    case BillingIssueKind::activityUnavailable:
      if (issue.activity) out.number = issue.activity->value();
      break;
    case BillingIssueKind::phaseUnavailable:
      if (issue.phase) out.number = issue.phase->value();
      break;
    case BillingIssueKind::tooManyModifiers:
      // The limit must come before the narrowing cast, which would otherwise wrap: a count of 300
      // would turn into 44, whereas here it becomes 255.
      if (issue.count)
        out.number = static_cast<std::uint8_t>(std::min<std::uint32_t>(*issue.count, 255));
      break;
    case BillingIssueKind::modifierNotAllowed:
    case BillingIssueKind::modifierAgeRestricted:
    case BillingIssueKind::modifierOncePerClaim:
      if (issue.first_modifier) out.first = letter(*issue.first_modifier);
      break;
    case BillingIssueKind::incompatibleModifiers:
      if (issue.first_modifier) out.first = letter(*issue.first_modifier);
      if (issue.second_modifier) out.second = letter(*issue.second_modifier);
      break;
    case BillingIssueKind::incompatibleActs:
      if (issue.first_act) out.first = ccam::act_code_text(*issue.first_act);
      if (issue.second_act) out.second = ccam::act_code_text(*issue.second_act);
      break;
    // The remaining kinds, such as profileMissing or noTariff, go out with the kind alone.
    default:
      break;
  }
  return out;
}

}  // namespace tavrel::core::procedure_log
