// The practitioner's shared settings in the document `procedure_log.profile`,
// one root key each holding the whole setting: "billing_profile",
// "redevance", "optam_engagement" (compact texts) and "payment_delay_days"
// (an integer; the default 15 is never stored). Bad stored content reads as
// the setting's default.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/domain/redevance_schedule.h"

namespace tavrel::core::procedure_log {

// The payment delay when none is stored, and the largest one read back.
inline constexpr std::uint16_t kDefaultPaymentDelayDays = 15;
inline constexpr std::int64_t kMaxPaymentDelayDays = 365;

// Thread rules: any thread. Errors are texts.
class ProfileRecords {
 public:
  virtual ~ProfileRecords() = default;
  // None when absent or not a valid profile text.
  virtual StoreResult<std::optional<BillingProfile>> billing_profile() = 0;
  // Written as its three words; the combination rule is not applied here.
  virtual StoreResult<void> set_billing_profile(const BillingProfile& profile) = 0;
  // Base 0 and no changes when absent or unreadable.
  virtual StoreResult<RedevanceSchedule> redevance() = 0;
  // Base 0 without changes removes the key.
  virtual StoreResult<void> set_redevance(const RedevanceSchedule& schedule) = 0;
  virtual StoreResult<EngagementSchedule> optam_engagement() = 0;
  // No steps removes the key.
  virtual StoreResult<void> set_optam_engagement(const EngagementSchedule& steps) = 0;
  // 0 to 365 as stored; 15 otherwise.
  virtual StoreResult<std::uint16_t> payment_delay_days() = 0;
  // 15 removes the key; any other number is stored as it is.
  virtual StoreResult<void> set_payment_delay_days(std::uint16_t days) = 0;
  // Removes the four settings (only keys holding a value of their type).
  virtual StoreResult<void> clear() = 0;
};

std::shared_ptr<ProfileRecords> make_profile_records(DocumentHandle handle);

}  // namespace tavrel::core::procedure_log
