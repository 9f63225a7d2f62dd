#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/domain/redevance_schedule.h"

// The stored texts of the practitioner's billing settings: the billing
// profile code, the redevance schedule and the OPTAM engagement. The profile
// document stores them under "billing_profile", "redevance" and
// "optam_engagement", and the backup workbook carries the same texts, so the
// two are interchangeable: the grammar is frozen.
//
// Readers split a text into words on runs of Unicode white space (leading,
// trailing and repeated white space ignored); writers separate words by one
// space. Rates are written in plain decimal form (plain_decimal.h), dates as
// "%Y-%m-%d" (calendar_date_text.h). Readers return none for an invalid text
// and never fail otherwise. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// Three words: the specialty, sector and option stored names (stored_names.h)
// compared exactly, "optam_aco" also read as optamAco; no fourth word; the
// combination must be supported (supported_billing_profile).
// Example: "surgery_obstetrics sector_2 optam".
std::optional<BillingProfile> parse_billing_profile_code(std::string_view text);

// The three stored names of `profile` joined by single spaces (optamAco is
// written "optam_co"). The combination rule is not applied here.
std::string billing_profile_code(const BillingProfile& profile);

// The base rate, then one word per change: the date, ":" and the rate. The
// changes may come in any order and are built with build_redevance_schedule.
// The empty text is invalid. Example: "1500 2025-01-01:1800 2026-03-01:2000".
std::optional<RedevanceSchedule> parse_redevance_schedule(std::string_view text);

// The base rate, then for each change in ascending date order a space, the
// date, ":" and the rate.
std::string format_redevance_schedule(const RedevanceSchedule& schedule);

// One word per step: the start date, ":", the maximum over-fee rate, "/" and
// the minimum opposable-activity rate; built with build_engagement_schedule.
// No word gives an engagement without steps.
// Example: "2024-01-01:5000/3000 2025-01-01:4000/3500".
std::optional<EngagementSchedule> parse_engagement_schedule(std::string_view text);

// The steps in ascending date order, separated by single spaces; no step
// gives the empty text.
std::string format_engagement_schedule(const EngagementSchedule& schedule);

}  // namespace tavrel::core::procedure_log
