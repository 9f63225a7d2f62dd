#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "modules/procedure_log/domain/domain_enumerations.h"

// The stored text names of the domain enumerations: the lower snake case
// texts written into the replicated documents, the backup workbook and the
// material of catalog item ids. They are frozen by the stored data.
//
// Parsers compare the text byte for byte with each name: another letter case,
// surrounding spaces, the bridge spelling (surgeryType) or an empty text give
// no value. Printers return a view of static storage. Pure functions; any
// thread.
namespace tavrel::core::procedure_log {

std::string_view stored_name(Laterality value);
std::string_view stored_name(Sex value);
std::string_view stored_name(Satisfaction value);
std::string_view stored_name(CatalogKind value);
std::string_view stored_name(TagColor value);
std::string_view stored_name(AdverseEventSeverity value);
std::string_view stored_name(PostOpOutcome value);
// "standard", "c2s", "ame". The entry documents store standard as an absent
// key; the name is still what the other stored forms use.
std::string_view stored_name(Beneficiary value);
std::string_view stored_name(OverFeeReason value);
std::string_view stored_name(PaymentKind value);
std::string_view stored_name(LimbSide value);
std::string_view stored_name(Specialty value);
std::string_view stored_name(ConventionSector value);
// optamAco is "optam_co"; only the billing profile text also reads
// "optam_aco" (profile_setting_texts.h).
std::string_view stored_name(PracticeOption value);
std::string_view stored_name(ComplianceRule value);

std::optional<Laterality> parse_laterality(std::string_view text);
std::optional<Sex> parse_sex(std::string_view text);
std::optional<Satisfaction> parse_satisfaction(std::string_view text);
std::optional<CatalogKind> parse_catalog_kind(std::string_view text);
std::optional<TagColor> parse_tag_color(std::string_view text);
std::optional<AdverseEventSeverity> parse_adverse_event_severity(std::string_view text);
std::optional<PostOpOutcome> parse_post_op_outcome(std::string_view text);
std::optional<Beneficiary> parse_beneficiary(std::string_view text);
std::optional<OverFeeReason> parse_over_fee_reason(std::string_view text);
std::optional<PaymentKind> parse_payment_kind(std::string_view text);
std::optional<LimbSide> parse_limb_side(std::string_view text);
std::optional<Specialty> parse_specialty(std::string_view text);
std::optional<ConventionSector> parse_convention_sector(std::string_view text);
std::optional<PracticeOption> parse_practice_option(std::string_view text);
std::optional<ComplianceRule> parse_compliance_rule(std::string_view text);

// The official association code (1 to 5) that the entry documents store.
std::uint8_t association_stored_code(AssociationCode value);
// The association code of an official code 1 to 5; none for any other number.
std::optional<AssociationCode> association_from_stored_code(std::int64_t code);

}  // namespace tavrel::core::procedure_log
