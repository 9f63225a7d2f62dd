#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "expected/expected.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/engagement_schedule.h"
#include "modules/procedure_log/domain/redevance_schedule.h"
#include "modules/procedure_log/errors/backup_error.h"

// Readers of the setting values of a backup workbook's "backup" sheet. Each
// takes the cell's text over and releases it whatever the outcome; an invalid
// text fails with BackupError::Kind::kInvalidFile whose text names the
// setting ("billing profile", "redevance", "optam engagement", "favorite
// chapters"). Pure functions; any thread.
namespace tavrel::core::procedure_log {

// parse_billing_profile_code of the text (profile_setting_texts.h).
tavrel::Expected<BillingProfile, BackupError> read_billing_profile_setting(std::string text);

// parse_redevance_schedule of the text.
tavrel::Expected<RedevanceSchedule, BackupError> read_redevance_setting(std::string text);

// parse_engagement_schedule of the text.
tavrel::Expected<EngagementSchedule, BackupError> read_optam_engagement_setting(std::string text);

// The favourite chapter ids: each word an unsigned 32-bit decimal number (an
// optional leading "+", then digits only, leading zeros accepted, no
// overflow); the set of them. An empty text gives the empty set.
tavrel::Expected<std::set<std::uint32_t>, BackupError> read_favorite_chapters_setting(
    std::string text);

}  // namespace tavrel::core::procedure_log
