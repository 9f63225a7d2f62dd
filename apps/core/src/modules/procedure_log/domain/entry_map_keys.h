#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The stored layout of one procedure in the document `procedure_log.entries`:
// every key text of an entry map, in the order the writer visits them. The
// root map holds one entry map per procedure under the entry id's 36-char
// lower-case hyphenated text. Frozen by the stored data: every device reads
// and writes these texts.
//
// Per-item keys are made of a prefix, the item key, ":" and a field name:
// the item key of a surgery type or an act is its occurrence key in the id
// list (the id text for the first occurrence of an id, the id text, "#" and
// the occurrence number in decimal for the second and later ones); that of a
// payment is the payment's id text. Marker keys are a prefix followed by the
// item's text and hold the integer 1. A flag is the integer 1, or an absent
// key when off.
namespace tavrel::core::procedure_log::entry_keys {

inline constexpr std::string_view kSurgeryDate = "surgery_date";
inline constexpr std::string_view kPatientLastName = "patient_last_name";
inline constexpr std::string_view kPatientFirstName = "patient_first_name";
inline constexpr std::string_view kPatientBirthDate = "patient_birth_date";
inline constexpr std::string_view kPatientSex = "patient_sex";
inline constexpr std::string_view kTagIds = "tag_ids";
// Singular name, list value.
inline constexpr std::string_view kPathologyId = "pathology_id";
inline constexpr std::string_view kLaterality = "laterality";
// Id list of the surgery types' catalog ids, repeats kept.
inline constexpr std::string_view kSurgeryTypeId = "surgery_type_id";
inline constexpr std::string_view kLaboratoryId = "laboratory_id";
inline constexpr std::string_view kDurationMinutes = "duration_minutes";
// Text object.
inline constexpr std::string_view kNotes = "notes";
// Id list of the acts' codification ids, repeats kept.
inline constexpr std::string_view kCodificationIds = "codification_ids";
inline constexpr std::string_view kOverFeeCents = "over_fee_cents";
inline constexpr std::string_view kBeneficiary = "beneficiary";
inline constexpr std::string_view kEmergency = "emergency";
inline constexpr std::string_view kOverFeeReason = "over_fee_reason";
inline constexpr std::string_view kEstimateGiven = "estimate_given";
inline constexpr std::string_view kPaymentsSettled = "payments_settled";
inline constexpr std::string_view kAdverseEvent = "adverse_event";
inline constexpr std::string_view kAdverseEventTypeId = "adverse_event_type_id";
inline constexpr std::string_view kAdverseEventSeverity = "adverse_event_severity";
// Text object.
inline constexpr std::string_view kAdverseEventDescription = "adverse_event_description";
inline constexpr std::string_view kPostOpOutcome = "post_op_outcome";
// Text object.
inline constexpr std::string_view kFollowUpNotes = "follow_up_notes";
inline constexpr std::string_view kSatisfaction = "satisfaction";
// Timestamp scalars.
inline constexpr std::string_view kCreatedAt = "created_at";
inline constexpr std::string_view kUpdatedAt = "updated_at";
inline constexpr std::string_view kDeletedAt = "deleted_at";

// Prefixes of the per-item keys.
inline constexpr std::string_view kSurgeryPrefix = "surgery:";
inline constexpr std::string_view kActPrefix = "act:";
inline constexpr std::string_view kPaymentPrefix = "payment:";
// Prefixes of the marker keys: an act code, an attention key text.
inline constexpr std::string_view kDismissedPrefix = "dismissed:";
inline constexpr std::string_view kAttentionDismissedPrefix = "attention_dismissed:";

// Field names of the per-item keys.
inline constexpr std::string_view kSideField = "side";  // surgery and act
inline constexpr std::string_view kActivityField = "activity";
inline constexpr std::string_view kPhaseField = "phase";
inline constexpr std::string_view kModifiersField = "modifiers";
inline constexpr std::string_view kAssociationField = "association";
inline constexpr std::string_view kDateField = "date";  // payment
inline constexpr std::string_view kReferenceField = "reference";
inline constexpr std::string_view kAmountCentsField = "amount_cents";
inline constexpr std::string_view kKindField = "kind";

// Separators: between an item key and its field name, before the occurrence
// number of a repeated id, between the ids of an id list.
inline constexpr char kFieldSeparator = ':';
inline constexpr char kOccurrenceSeparator = '#';
inline constexpr char kIdListSeparator = ' ';

// The value of a flag that is on and of a marker key.
inline constexpr std::int64_t kFlagOn = 1;

// The fixed keys, in the order the writer visits them.
inline constexpr std::array<std::string_view, 29> kFixedKeys = {
    kSurgeryDate,
    kPatientLastName,
    kPatientFirstName,
    kPatientBirthDate,
    kPatientSex,
    kTagIds,
    kPathologyId,
    kLaterality,
    kSurgeryTypeId,
    kLaboratoryId,
    kDurationMinutes,
    kNotes,
    kCodificationIds,
    kOverFeeCents,
    kBeneficiary,
    kEmergency,
    kOverFeeReason,
    kEstimateGiven,
    kPaymentsSettled,
    kAdverseEvent,
    kAdverseEventTypeId,
    kAdverseEventSeverity,
    kAdverseEventDescription,
    kPostOpOutcome,
    kFollowUpNotes,
    kSatisfaction,
    kCreatedAt,
    kUpdatedAt,
    kDeletedAt,
};

// The prefixes of the keys that carry a list.
inline constexpr std::array<std::string_view, 5> kPrefixes = {
    kSurgeryPrefix, kActPrefix, kPaymentPrefix, kDismissedPrefix, kAttentionDismissedPrefix,
};

}  // namespace tavrel::core::procedure_log::entry_keys
