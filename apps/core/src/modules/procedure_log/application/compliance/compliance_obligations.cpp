/*
 * Turns a billing profile and a day into a list of obligations and allowances. Small predicates
 * over sector, option and specialty are paired with fixed rows in a static table, and
 * obligations_for walks that table, keeping the rows whose predicate holds. Nothing is mutable or
 * cached, so the same profile and day give the same list.
 */
#include "modules/procedure_log/application/compliance/compliance_obligations.h"

#include <chrono>

namespace tavrel::core::procedure_log {

namespace {

using Id = ComplianceObligationId;
using Kind = ComplianceObligationKind;
using Sector = ConventionSector;
using Option = PracticeOption;

bool always(const BillingProfile&) { return true; }
bool contracted(const BillingProfile& p) { return p.sector != Sector::notContracted; }
bool sector_one(const BillingProfile& p) { return p.sector == Sector::one; }
bool not_contracted(const BillingProfile& p) { return p.sector == Sector::notContracted; }
bool free_fees(const BillingProfile& p) {
  return p.sector == Sector::onePermanentOverfee || p.sector == Sector::two;
}
// An option is enough in any sector, and sector one qualifies even without one; sector two with no
// option does not.
bool counterparts(const BillingProfile& p) {
  return p.option != Option::none || p.sector == Sector::one;
}
// Within the free-fee sectors this is the opposite of under_option, so a profile never gets both
// optamAccess and the engagement rows. Sector one without an option gets neither.
bool may_join_optam(const BillingProfile& p) { return p.option == Option::none && free_fees(p); }
bool under_option(const BillingProfile& p) { return p.option != Option::none; }
bool optam(const BillingProfile& p) { return p.option == Option::optam; }
bool optam_aco(const BillingProfile& p) { return p.option == Option::optamAco; }
// Narrower than optam: a matching specialty gets optamModifierT on top of optamPrime, while a
// profile under optamAco gets neither.
bool optam_modifier_t(const BillingProfile& p) {
  return p.option == Option::optam &&
         (p.specialty == Specialty::surgeryObstetrics || p.specialty == Specialty::anesthesia);
}

constexpr CalendarDate kPrescriptionsStart{std::chrono::year{2027}, std::chrono::January,
                                           std::chrono::day{1}};

// Row order is the order of the answer. The columns follow the field order of ObligationRule, and
// the unit of the last one changes from row to row, so an amount means nothing without its id.
const ObligationRule kRules[] = {
    {always, std::nullopt, Id::feeDisplay, Kind::rule, std::nullopt},
    {always, std::nullopt, Id::tactAndMeasure, Kind::rule, std::nullopt},
    {contracted, std::nullopt, Id::noOverFeeForC2S, Kind::rule, std::nullopt},
    {contracted, std::nullopt, Id::opposableInEmergency, Kind::rule, std::nullopt},
    {contracted, std::nullopt, Id::particularRequirementFile, Kind::rule, std::nullopt},
    {sector_one, std::nullopt, Id::sectorOneOverFeeCases, Kind::rule, std::nullopt},
    {sector_one, std::nullopt, Id::outsideCarePathwayCap, Kind::rule,
     kOutsideCarePathwayCapPerMille},
    {counterparts, std::nullopt, Id::conventionCounterparts, Kind::allowed, std::nullopt},
    {free_fees, std::nullopt, Id::freeFeesWithMeasure, Kind::allowed, std::nullopt},
    {free_fees, std::nullopt, Id::excessivePracticeWatch, Kind::rule, kExcessivePracticeRate},
    {may_join_optam, std::nullopt, Id::optamAccess, Kind::allowed, std::nullopt},
    {under_option, std::nullopt, Id::optamEngagements, Kind::rule, std::nullopt},
    {under_option, std::nullopt, Id::optamAmendments, Kind::rule, std::nullopt},
    {optam, std::nullopt, Id::optamPrime, Kind::allowed, std::nullopt},
    {optam_aco, std::nullopt, Id::optamAcoModifiers, Kind::allowed, std::nullopt},
    {optam_modifier_t, std::nullopt, Id::optamModifierT, Kind::allowed, std::nullopt},
    {not_contracted, std::nullopt, Id::notContractedFees, Kind::allowed, std::nullopt},
    {not_contracted, kPrescriptionsStart, Id::notContractedPrescriptions, Kind::rule, std::nullopt},
    {not_contracted, std::nullopt, Id::notContractedReturn, Kind::allowed, std::nullopt},
};

}  // namespace

std::span<const ObligationRule> obligation_rule_table() { return kRules; }

std::vector<ComplianceObligation> obligations_for(const BillingProfile& profile,
                                                  const CalendarDate& today) {
  // The written estimate has no condition on the profile, so it stands outside the table and the
  // list is never empty.
  std::vector<ComplianceObligation> list{
      {Id::writtenEstimate, Kind::rule, std::nullopt, kWrittenEstimateCents}};
  for (const ObligationRule& rule : obligation_rule_table()) {
    if (!rule.applies(profile)) continue;
    std::optional<CalendarDate> from;
    // The row is listed whatever the day; only its date depends on it. For a start of 1 January
    // 2027, a list for 31 December 2026 carries the date, and one for 1 January 2027 has none
    // because the comparison is strict.
    if (rule.start && *rule.start > today) from = rule.start;
    list.push_back({rule.id, rule.kind, from, rule.amount});
  }
  return list;
}

}  // namespace tavrel::core::procedure_log
