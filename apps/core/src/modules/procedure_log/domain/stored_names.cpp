#include "modules/procedure_log/domain/stored_names.h"

#include <array>
#include <cstddef>

namespace tavrel::core::procedure_log {
namespace {

// One table per enumeration, indexed by the value's number.
constexpr std::array<std::string_view, 3> kLaterality = {"left", "right", "bilateral"};
constexpr std::array<std::string_view, 2> kSex = {"male", "female"};
constexpr std::array<std::string_view, 5> kSatisfaction = {
    "very_dissatisfied", "dissatisfied", "neutral", "satisfied", "very_satisfied"};
constexpr std::array<std::string_view, 6> kCatalogKind = {
    "pathology", "surgery_type", "laboratory", "codification", "tag", "adverse_event_type"};
constexpr std::array<std::string_view, 9> kTagColor = {"blue", "teal", "green",  "amber", "orange",
                                                       "red",  "pink", "purple", "gray"};
constexpr std::array<std::string_view, 4> kAdverseEventSeverity = {"minor", "moderate", "major",
                                                                   "critical"};
constexpr std::array<std::string_view, 2> kPostOpOutcome = {"uneventful", "complications"};
constexpr std::array<std::string_view, 3> kBeneficiary = {"standard", "c2s", "ame"};
constexpr std::array<std::string_view, 3> kOverFeeReason = {"patient_requirement",
                                                            "outside_care_pathway", "free_fees"};
constexpr std::array<std::string_view, 3> kPaymentKind = {"ccam", "over_fee", "other"};
constexpr std::array<std::string_view, 2> kLimbSide = {"left", "right"};
constexpr std::array<std::string_view, 5> kSpecialty = {"surgery_obstetrics", "anesthesia",
                                                        "pediatrics", "general_practice", "other"};
constexpr std::array<std::string_view, 4> kConventionSector = {
    "sector_1", "sector_1_permanent_overfee", "sector_2", "not_contracted"};
constexpr std::array<std::string_view, 3> kPracticeOption = {"none", "optam", "optam_co"};
constexpr std::array<std::string_view, 8> kComplianceRule = {
    "over_fee_on_c2s",        "over_fee_in_emergency",
    "free_fees_in_sector_1",  "reason_missing_in_sector_1",
    "particular_requirement", "outside_care_pathway",
    "written_estimate",       "over_fee_above_reference"};

template <class E, std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, E value) {
  const auto index = static_cast<std::size_t>(value);
  // Every value of the enumeration has a name; a number outside it (a cast
  // from bad data) prints as nothing rather than reading past the table.
  return index < N ? names[index] : std::string_view();
}

template <class E, std::size_t N>
std::optional<E> value_of(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view stored_name(Laterality value) { return name_of(kLaterality, value); }
std::string_view stored_name(Sex value) { return name_of(kSex, value); }
std::string_view stored_name(Satisfaction value) { return name_of(kSatisfaction, value); }
std::string_view stored_name(CatalogKind value) { return name_of(kCatalogKind, value); }
std::string_view stored_name(TagColor value) { return name_of(kTagColor, value); }
std::string_view stored_name(AdverseEventSeverity value) {
  return name_of(kAdverseEventSeverity, value);
}
std::string_view stored_name(PostOpOutcome value) { return name_of(kPostOpOutcome, value); }
std::string_view stored_name(Beneficiary value) { return name_of(kBeneficiary, value); }
std::string_view stored_name(OverFeeReason value) { return name_of(kOverFeeReason, value); }
std::string_view stored_name(PaymentKind value) { return name_of(kPaymentKind, value); }
std::string_view stored_name(LimbSide value) { return name_of(kLimbSide, value); }
std::string_view stored_name(Specialty value) { return name_of(kSpecialty, value); }
std::string_view stored_name(ConventionSector value) { return name_of(kConventionSector, value); }
std::string_view stored_name(PracticeOption value) { return name_of(kPracticeOption, value); }
std::string_view stored_name(ComplianceRule value) { return name_of(kComplianceRule, value); }

std::optional<Laterality> parse_laterality(std::string_view text) {
  return value_of<Laterality>(kLaterality, text);
}
std::optional<Sex> parse_sex(std::string_view text) { return value_of<Sex>(kSex, text); }
std::optional<Satisfaction> parse_satisfaction(std::string_view text) {
  return value_of<Satisfaction>(kSatisfaction, text);
}
std::optional<CatalogKind> parse_catalog_kind(std::string_view text) {
  return value_of<CatalogKind>(kCatalogKind, text);
}
std::optional<TagColor> parse_tag_color(std::string_view text) {
  return value_of<TagColor>(kTagColor, text);
}
std::optional<AdverseEventSeverity> parse_adverse_event_severity(std::string_view text) {
  return value_of<AdverseEventSeverity>(kAdverseEventSeverity, text);
}
std::optional<PostOpOutcome> parse_post_op_outcome(std::string_view text) {
  return value_of<PostOpOutcome>(kPostOpOutcome, text);
}
std::optional<Beneficiary> parse_beneficiary(std::string_view text) {
  return value_of<Beneficiary>(kBeneficiary, text);
}
std::optional<OverFeeReason> parse_over_fee_reason(std::string_view text) {
  return value_of<OverFeeReason>(kOverFeeReason, text);
}
std::optional<PaymentKind> parse_payment_kind(std::string_view text) {
  return value_of<PaymentKind>(kPaymentKind, text);
}
std::optional<LimbSide> parse_limb_side(std::string_view text) {
  return value_of<LimbSide>(kLimbSide, text);
}
std::optional<Specialty> parse_specialty(std::string_view text) {
  return value_of<Specialty>(kSpecialty, text);
}
std::optional<ConventionSector> parse_convention_sector(std::string_view text) {
  return value_of<ConventionSector>(kConventionSector, text);
}
std::optional<PracticeOption> parse_practice_option(std::string_view text) {
  return value_of<PracticeOption>(kPracticeOption, text);
}
std::optional<ComplianceRule> parse_compliance_rule(std::string_view text) {
  return value_of<ComplianceRule>(kComplianceRule, text);
}

std::uint8_t association_stored_code(AssociationCode value) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(value) + 1);
}

std::optional<AssociationCode> association_from_stored_code(std::int64_t code) {
  if (code < 1 || code > 5) return std::nullopt;
  return static_cast<AssociationCode>(code - 1);
}

}  // namespace tavrel::core::procedure_log
