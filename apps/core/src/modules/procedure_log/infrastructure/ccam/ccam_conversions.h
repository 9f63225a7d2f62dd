// The conversions between the procedure log's own types and those of the
// nomenclature library. This is the only place where one becomes the other.
//
// Thread rules: pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "ccam/billing/billing_input.h"
#include "ccam/billing/coding_issue.h"
#include "ccam/domain/codes.h"
#include "ccam/domain/nomenclature.h"
#include "ccam/queries/billing_profile.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/pricing_records.h"

namespace tavrel::core::procedure_log {

ccam::BillingProfile to_ccam(const BillingProfile& profile);
ccam::Sex to_ccam(Sex sex);
ccam::LimbSide to_ccam(LimbSide side);

Sex from_ccam(ccam::Sex sex);
ActKind from_ccam(ccam::ActKind kind);
Reimbursement from_ccam(ccam::Reimbursement reimbursement);
AssociationCode from_ccam(const ccam::AssociationCode& code);
BillingIssueKind from_ccam(ccam::BillingIssueKind kind);

// The issue with its details as texts and numbers: modifier letters and act
// codes as their characters, a count above 255 as 255.
PricingIssue pricing_issue(const ccam::CodingIssue& issue);

}  // namespace tavrel::core::procedure_log
