#include "foundation/records/entry_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/entry_lists.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core {

namespace keys = procedure_log::entry_keys;
using procedure_log::AttentionKey;
using procedure_log::EntryPayment;
using procedure_log::ProcedureEntry;

namespace {

constexpr std::int64_t kMaxDurationMinutes = 1440;
constexpr std::int64_t kMaxCents = 100'000'000;

std::optional<procedure_log::CalendarDate> parse_date(std::string_view text) {
  return procedure_log::parse_calendar_date(text);
}

Expected<std::vector<std::string>, DocumentError> map_keys(const crdt::Document& doc,
                                                           const crdt::ObjId& map) {
  auto listed = doc.keys(map);
  if (!listed) return make_unexpected(document_error_from_crdt(listed.error()));
  return std::move(listed).value();
}

Expected<std::optional<procedure_log::UtcTime>, DocumentError> read_time(const crdt::Document& doc,
                                                                         const crdt::ObjId& map,
                                                                         std::string_view key) {
  RECORDS_TRY_ASSIGN(auto ms, read_doc_timestamp(doc, map, key));
  if (!ms) return std::optional<procedure_log::UtcTime>{};
  return utc_time_from_ms(*ms);
}

Expected<std::vector<EntryPayment>, DocumentError> payments_in(
    const crdt::Document& doc, const crdt::ObjId& map, const std::vector<std::string>& all_keys) {
  std::vector<crypto::Uuid> ids;
  for (const std::string& key : all_keys) {
    std::string_view rest(key);
    if (!rest.starts_with(keys::kPaymentPrefix)) continue;
    rest.remove_prefix(keys::kPaymentPrefix.size());
    const auto colon = rest.find(keys::kFieldSeparator);
    if (colon == std::string_view::npos) continue;
    if (auto id = crypto::Uuid::parse(rest.substr(0, colon))) ids.push_back(*id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<EntryPayment> payments;
  for (const auto& id : ids) {
    std::string stem(keys::kPaymentPrefix);
    stem += id.to_string();
    stem += keys::kFieldSeparator;
    RECORDS_TRY_ASSIGN(auto date,
                       read_doc_parsed(doc, map, stem + std::string(keys::kDateField), parse_date));
    RECORDS_TRY_ASSIGN(
        auto amount,
        read_doc_int_in(doc, map, stem + std::string(keys::kAmountCentsField), 1, kMaxCents));
    if (!date || !amount) continue;
    EntryPayment payment;
    payment.id = id;
    payment.date = *date;
    payment.amount_cents = *amount;
    RECORDS_TRY_ASSIGN(auto reference,
                       read_doc_string(doc, map, stem + std::string(keys::kReferenceField)));
    payment.reference = reference.value_or(std::string());
    RECORDS_TRY_ASSIGN(payment.kind, read_doc_parsed(doc, map, stem + std::string(keys::kKindField),
                                                     procedure_log::parse_payment_kind));
    payments.push_back(std::move(payment));
  }
  std::stable_sort(payments.begin(), payments.end(),
                   [](const EntryPayment& a, const EntryPayment& b) {
                     if (a.date != b.date) return a.date < b.date;
                     return a.id < b.id;
                   });
  return payments;
}

Expected<std::vector<std::string>, DocumentError> suggestions_in(
    const std::vector<std::string>& all_keys) {
  std::vector<std::string> codes;
  for (const std::string& key : all_keys) {
    std::string_view rest(key);
    if (!rest.starts_with(keys::kDismissedPrefix)) continue;
    rest.remove_prefix(keys::kDismissedPrefix.size());
    if (auto code = procedure_log::normalize_act_code(rest)) codes.push_back(std::move(*code));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

Expected<std::vector<AttentionKey>, DocumentError> attention_in(
    const std::vector<std::string>& all_keys) {
  std::vector<std::pair<std::string, AttentionKey>> found;
  for (const std::string& key : all_keys) {
    std::string_view rest(key);
    if (!rest.starts_with(keys::kAttentionDismissedPrefix)) continue;
    rest.remove_prefix(keys::kAttentionDismissedPrefix.size());
    auto parsed = procedure_log::parse_attention_key(rest);
    if (!parsed || !parsed->dismissable()) continue;
    found.emplace_back(procedure_log::attention_key_text(*parsed), *parsed);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AttentionKey> out;
  for (auto& [text, key] : found) {
    if (out.empty() || !(out.back() == key)) out.push_back(key);
  }
  return out;
}

}  // namespace

Expected<std::vector<EntryPayment>, DocumentError> read_entry_payments(const crdt::Document& doc,
                                                                       const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  return payments_in(doc, map, all_keys);
}

Expected<std::vector<std::string>, DocumentError> read_dismissed_suggestions(
    const crdt::Document& doc, const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  return suggestions_in(all_keys);
}

Expected<std::vector<AttentionKey>, DocumentError> read_dismissed_attention(
    const crdt::Document& doc, const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  return attention_in(all_keys);
}

Expected<std::optional<ProcedureEntry>, DocumentError> read_entry_document(
    const crdt::Document& doc, std::string_view key) {
  using Result = std::optional<ProcedureEntry>;
  const auto id = crypto::Uuid::parse(key);
  if (!id) return Result{};
  RECORDS_TRY_ASSIGN(auto map_id, read_doc_map(doc, crdt::ObjId::root(), key));
  if (!map_id) return Result{};
  const crdt::ObjId& map = *map_id;
  RECORDS_TRY_ASSIGN(auto surgery_date, read_doc_parsed(doc, map, keys::kSurgeryDate, parse_date));
  if (!surgery_date) return Result{};

  ProcedureEntry entry;
  entry.id = *id;
  auto& c = entry.content;
  c.surgery_date = *surgery_date;
  RECORDS_TRY_ASSIGN(auto created, read_time(doc, map, keys::kCreatedAt));
  entry.created_at = created.value_or(procedure_log::UtcTime{});
  RECORDS_TRY_ASSIGN(auto last_name, read_doc_string(doc, map, keys::kPatientLastName));
  c.last_name = last_name.value_or(std::string());
  RECORDS_TRY_ASSIGN(auto first_name, read_doc_string(doc, map, keys::kPatientFirstName));
  c.first_name = first_name.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.birth_date, read_doc_parsed(doc, map, keys::kPatientBirthDate, parse_date));
  RECORDS_TRY_ASSIGN(c.sex, read_doc_parsed(doc, map, keys::kPatientSex, procedure_log::parse_sex));
  RECORDS_TRY_ASSIGN(c.tags, read_doc_id_list(doc, map, keys::kTagIds));
  RECORDS_TRY_ASSIGN(c.pathologies, read_doc_id_list(doc, map, keys::kPathologyId));
  RECORDS_TRY_ASSIGN(c.laterality,
                     read_doc_parsed(doc, map, keys::kLaterality, procedure_log::parse_laterality));
  RECORDS_TRY_ASSIGN(c.surgery_types, read_entry_surgeries(doc, map));
  RECORDS_TRY_ASSIGN(c.laboratory, read_doc_id(doc, map, keys::kLaboratoryId));
  RECORDS_TRY_ASSIGN(auto duration,
                     read_doc_int_in(doc, map, keys::kDurationMinutes, 1, kMaxDurationMinutes));
  if (duration) c.duration = static_cast<std::uint16_t>(*duration);
  RECORDS_TRY_ASSIGN(auto notes, read_doc_text(doc, map, keys::kNotes));
  c.notes = notes.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.acts, read_entry_acts(doc, map));
  RECORDS_TRY_ASSIGN(c.over_fee, read_doc_int_in(doc, map, keys::kOverFeeCents, 0, kMaxCents));
  RECORDS_TRY_ASSIGN(auto beneficiary, read_doc_parsed(doc, map, keys::kBeneficiary,
                                                       procedure_log::parse_beneficiary));
  c.beneficiary = beneficiary.value_or(procedure_log::Beneficiary::standard);
  RECORDS_TRY_ASSIGN(c.emergency, read_doc_flag(doc, map, keys::kEmergency));
  RECORDS_TRY_ASSIGN(c.over_fee_reason, read_doc_parsed(doc, map, keys::kOverFeeReason,
                                                        procedure_log::parse_over_fee_reason));
  RECORDS_TRY_ASSIGN(c.estimate_given, read_doc_flag(doc, map, keys::kEstimateGiven));
  // One walk of the map's keys serves the three readers of prefixed keys.
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  RECORDS_TRY_ASSIGN(c.dismissed_suggestions, suggestions_in(all_keys));
  RECORDS_TRY_ASSIGN(c.payments, payments_in(doc, map, all_keys));
  RECORDS_TRY_ASSIGN(c.settled, read_doc_flag(doc, map, keys::kPaymentsSettled));
  RECORDS_TRY_ASSIGN(c.adverse_event, read_doc_flag(doc, map, keys::kAdverseEvent));
  RECORDS_TRY_ASSIGN(c.adverse_event_type, read_doc_id(doc, map, keys::kAdverseEventTypeId));
  RECORDS_TRY_ASSIGN(c.adverse_event_severity,
                     read_doc_parsed(doc, map, keys::kAdverseEventSeverity,
                                     procedure_log::parse_adverse_event_severity));
  RECORDS_TRY_ASSIGN(auto description, read_doc_text(doc, map, keys::kAdverseEventDescription));
  c.adverse_event_description = description.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.post_op_outcome, read_doc_parsed(doc, map, keys::kPostOpOutcome,
                                                        procedure_log::parse_post_op_outcome));
  RECORDS_TRY_ASSIGN(auto follow_up, read_doc_text(doc, map, keys::kFollowUpNotes));
  c.follow_up_notes = follow_up.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.satisfaction, read_doc_parsed(doc, map, keys::kSatisfaction,
                                                     procedure_log::parse_satisfaction));
  RECORDS_TRY_ASSIGN(c.dismissed_attention, attention_in(all_keys));
  RECORDS_TRY_ASSIGN(auto updated, read_time(doc, map, keys::kUpdatedAt));
  entry.updated_at = updated.value_or(entry.created_at);
  RECORDS_TRY_ASSIGN(entry.deleted_at, read_time(doc, map, keys::kDeletedAt));
  return Result(std::move(entry));
}

}  // namespace tavrel::core
