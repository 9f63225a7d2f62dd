#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bridge_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

// The procedure as the user interface edits it: every catalog reference a
// UUID text, every date a year, month and day as sent. Fields are in their
// frozen bridge order. input_to_entry (entry_input.h) reads it into a stored
// content; entry_to_input (procedure_record_assembly.h) writes one back.
// Dates are core::CalendarDate values, spelled out because the module's
// own CalendarDate is the checked calendar type.
namespace tavrel::core::procedure_log {

// One surgery type of a procedure. Plain value type.
struct SurgeryInput {
  // Id of a surgery-type catalog item.
  std::string surgery_type_id;
  std::optional<LimbSide> side;

  friend bool operator==(const SurgeryInput&, const SurgeryInput&) = default;
};

// One billed act of a procedure. Plain value type.
struct BilledActInput {
  // Id of the act's codification catalog item (whose code is the CCAM code).
  std::string act_id;
  // Activity 1 to 9; absent: chosen by the core.
  std::optional<std::uint8_t> activity;
  // Phase 0 to 9; absent: chosen by the core.
  std::optional<std::uint8_t> phase;
  // One letter or digit per modifier; white space is ignored and lower-case
  // letters count as upper case.
  std::string modifiers;
  std::optional<AssociationCode> association;
  std::optional<LimbSide> side;

  friend bool operator==(const BilledActInput&, const BilledActInput&) = default;
};

// One payment of a procedure. Plain value type.
struct PaymentInput {
  std::string id;
  core::CalendarDate date;
  // Free text, at most 80 characters.
  std::string reference;
  // Euro cents.
  std::int64_t amount = 0;
  std::optional<PaymentKind> kind;

  friend bool operator==(const PaymentInput&, const PaymentInput&) = default;
};

// The editable content of one procedure: 29 fields, in the order of the user
// interface's procedure fields. Plain value type.
struct ProcedureInput {
  core::CalendarDate surgery_date;
  std::string last_name;
  std::string first_name;
  std::optional<core::CalendarDate> birth_date;
  std::optional<Sex> sex;
  // Ids of tag catalog items.
  std::vector<std::string> tags;
  // Ids of pathology catalog items.
  std::vector<std::string> pathologies;
  std::optional<Laterality> laterality;
  std::vector<SurgeryInput> surgery_types;
  // Id of a laboratory catalog item; an empty text means none.
  std::optional<std::string> laboratory;
  // Minutes, 1 to 1440.
  std::optional<std::uint32_t> duration;
  std::string notes;
  std::vector<BilledActInput> acts;
  // Euro cents, 0 to 100,000,000; absent when not recorded.
  std::optional<std::int64_t> over_fee;
  Beneficiary beneficiary = Beneficiary::standard;
  bool emergency = false;
  std::optional<OverFeeReason> over_fee_reason;
  bool estimate_given = false;
  // Act codes of the suggested acts the user dismissed.
  std::vector<std::string> dismissed_suggestions;
  std::vector<PaymentInput> payments;
  bool settled = false;
  bool adverse_event = false;
  // Id of an adverse-event-type catalog item; an empty text means none.
  std::optional<std::string> adverse_event_type;
  std::optional<AdverseEventSeverity> adverse_event_severity;
  std::string adverse_event_description;
  std::optional<PostOpOutcome> post_op_outcome;
  std::string follow_up_notes;
  std::optional<Satisfaction> satisfaction;
  // Stored texts of the to-do items the user dismissed.
  std::vector<std::string> dismissed_attention;

  friend bool operator==(const ProcedureInput&, const ProcedureInput&) = default;
};

}  // namespace tavrel::core::procedure_log
