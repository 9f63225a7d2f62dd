#pragma once

#include <cstdint>

// The procedure log's domain enumerations. Each value's number is its
// position, which is also its bridge index: the orders are frozen. Their
// stored text names are in stored_names.h.
namespace tavrel::core::procedure_log {

enum class Laterality : std::uint8_t { left = 0, right = 1, bilateral = 2 };

enum class Sex : std::uint8_t { male = 0, female = 1 };

enum class Satisfaction : std::uint8_t {
  veryDissatisfied = 0,
  dissatisfied = 1,
  neutral = 2,
  satisfied = 3,
  verySatisfied = 4,
};

enum class CatalogKind : std::uint8_t {
  pathology = 0,
  surgeryType = 1,
  laboratory = 2,
  codification = 3,
  tag = 4,
  adverseEventType = 5,
};

// Also the tie-break order of the next proposed tag colour.
enum class TagColor : std::uint8_t {
  blue = 0,
  teal = 1,
  green = 2,
  amber = 3,
  orange = 4,
  red = 5,
  pink = 6,
  purple = 7,
  gray = 8,
};

enum class AdverseEventSeverity : std::uint8_t { minor = 0, moderate = 1, major = 2, critical = 3 };

enum class PostOpOutcome : std::uint8_t { uneventful = 0, complications = 1 };

enum class Beneficiary : std::uint8_t { standard = 0, c2S = 1, ame = 2 };

enum class OverFeeReason : std::uint8_t {
  patientRequirement = 0,
  outsideCarePathway = 1,
  freeFees = 2,
};

enum class PaymentKind : std::uint8_t { ccam = 0, overFee = 1, other = 2 };

// The side of one surgery type or one billed act.
enum class LimbSide : std::uint8_t { left = 0, right = 1 };

enum class Specialty : std::uint8_t {
  surgeryObstetrics = 0,
  anesthesia = 1,
  pediatrics = 2,
  generalPractice = 3,
  other = 4,
};

enum class ConventionSector : std::uint8_t {
  one = 0,
  onePermanentOverfee = 1,
  two = 2,
  notContracted = 3,
};

enum class PracticeOption : std::uint8_t { none = 0, optam = 1, optamAco = 2 };

enum class ComplianceRule : std::uint8_t {
  overFeeOnC2S = 0,
  overFeeInEmergency = 1,
  freeFeesInSector1 = 2,
  reasonMissingInSector1 = 3,
  particularRequirement = 4,
  outsideCarePathway = 5,
  writtenEstimate = 6,
  overFeeAboveReference = 7,
};

// The CCAM association code of a billed act: the official codes 1 to 5 in
// this order, held as 0 to 4. The entry documents store the official code
// (association_stored_code in stored_names.h).
enum class AssociationCode : std::uint8_t {
  principal = 0,
  half = 1,
  threeQuarters = 2,
  specific = 3,
  separateTime = 4,
};

enum class ComplianceSeverity : std::uint8_t { info = 0, warning = 1, danger = 2 };

// The journal's states of one procedure.
enum class FollowUpStatus : std::uint8_t { completed = 0, upcoming = 1, overdue = 2 };

enum class BillingStatus : std::uint8_t { complete = 0, pending = 1 };

enum class PaymentStatus : std::uint8_t { unpaid = 0, partial = 1, paid = 2 };

// The bracket of an over-fee amount in cents: zero is 0, under50 1 to 4,999,
// from50To100 5,000 to 9,999, from100To200 10,000 to 19,999, from200 20,000
// and more; notRecorded stands for no amount recorded.
enum class FeeBracket : std::uint8_t {
  zero = 0,
  under50 = 1,
  from50To100 = 2,
  from100To200 = 3,
  from200 = 4,
  notRecorded = 5,
};

// The journal query's enumerations.
enum class TimeframePreset : std::uint8_t {
  thisMonth = 0,
  yearToDate = 1,
  last12Months = 2,
  lastYear = 3,
};

enum class QuickFilter : std::uint8_t {
  all = 0,
  missingFollowUp = 1,
  pendingBilling = 2,
  pendingPayment = 3,
};

enum class SortField : std::uint8_t {
  surgeryDate = 0,
  patient = 1,
  pathology = 2,
  surgeryType = 3,
  overFee = 4,
  ccamTotal = 5,
  total = 6,
  received = 7,
  outstanding = 8,
};

enum class SortDirection : std::uint8_t { ascending = 0, descending = 1 };

enum class JournalColumn : std::uint8_t {
  pathology = 0,
  side = 1,
  surgery = 2,
  laboratory = 3,
  codification = 4,
  tags = 5,
  overFee = 6,
  payment = 7,
  followUp = 8,
};

// The kind of a CCAM act version.
enum class ActKind : std::uint8_t { isolated = 0, procedure = 1, complementary = 2 };

// The reimbursement class of a CCAM act version.
enum class Reimbursement : std::uint8_t { reimbursable = 0, notReimbursable = 1, conditional = 2 };

// What pricing found wrong with a coded act or a set of acts.
enum class BillingIssueKind : std::uint8_t {
  profileMissing = 0,
  outsideHistory = 1,
  notInReference = 2,
  notInForce = 3,
  noTariff = 4,
  ageRestricted = 5,
  sexRestricted = 6,
  activityUnavailable = 7,
  phaseUnavailable = 8,
  modifierNotAllowed = 9,
  modifierAgeRestricted = 10,
  modifierOncePerClaim = 11,
  tooManyModifiers = 12,
  incompatibleModifiers = 13,
  incompatibleActs = 14,
  complementaryWithoutMain = 15,
  excludedByAssociation = 16,
  duplicatePrincipal = 17,
  noAssociationRate = 18,
};

}  // namespace tavrel::core::procedure_log
