#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/entry_surgery.h"

namespace tavrel::core::procedure_log {

// The editable content of one procedure, fields in their frozen order (that
// of the procedure fields of the bridge). A default-made content is the
// value every absent stored field reads as: empty texts and lists, no
// optional value, every flag off, beneficiary standard; the surgery date,
// which every stored procedure has, defaults to 1970-01-01. Every list is an
// owned copy; ids refer to catalog items and are not looked up here. Plain
// value type.
struct EntryContent {
  CalendarDate surgery_date = kEpochDate;
  // Patient's names; may be empty.
  std::string last_name;
  std::string first_name;
  std::optional<CalendarDate> birth_date;
  std::optional<Sex> sex;
  // Tag catalog items.
  std::vector<crypto::Uuid> tags;
  // Pathology catalog items.
  std::vector<crypto::Uuid> pathologies;
  std::optional<Laterality> laterality;
  std::vector<EntrySurgery> surgery_types;
  // Laboratory catalog item.
  std::optional<crypto::Uuid> laboratory;
  // Operating time in minutes.
  std::optional<std::uint16_t> duration;
  std::string notes;
  std::vector<EntryAct> acts;
  // Over-fee in euro cents.
  std::optional<std::int64_t> over_fee;
  Beneficiary beneficiary = Beneficiary::standard;
  bool emergency = false;
  std::optional<OverFeeReason> over_fee_reason;
  bool estimate_given = false;
  // Act codes of the reminder suggestions the user dismissed.
  std::vector<std::string> dismissed_suggestions;
  std::vector<EntryPayment> payments;
  // The payments are marked settled.
  bool settled = false;
  bool adverse_event = false;
  // Adverse-event-type catalog item.
  std::optional<crypto::Uuid> adverse_event_type;
  std::optional<AdverseEventSeverity> adverse_event_severity;
  std::string adverse_event_description;
  std::optional<PostOpOutcome> post_op_outcome;
  std::string follow_up_notes;
  std::optional<Satisfaction> satisfaction;
  // The to-do items the user dismissed.
  std::vector<AttentionKey> dismissed_attention;

  friend bool operator==(const EntryContent&, const EntryContent&) = default;
};

}  // namespace tavrel::core::procedure_log
