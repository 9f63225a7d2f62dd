#include "modules/procedure_log/domain/procedure_record_assembly.h"

#include <chrono>
#include <utility>

#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/procedure_labels.h"

namespace tavrel::core::procedure_log {
namespace {

std::optional<std::string> id_text(const std::optional<crypto::Uuid>& id) {
  if (!id) return std::nullopt;
  return id->to_string();
}

}  // namespace

std::vector<std::string> ids_to_texts(std::span<const crypto::Uuid> ids) {
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const crypto::Uuid& id : ids) texts.push_back(id.to_string());
  return texts;
}

ProcedureInput entry_to_input(EntryContent content) {
  ProcedureInput input;
  input.surgery_date = core::bridge_date(content.surgery_date);
  input.last_name = std::move(content.last_name);
  input.first_name = std::move(content.first_name);
  if (content.birth_date) input.birth_date = core::bridge_date(*content.birth_date);
  input.sex = content.sex;
  input.tags = ids_to_texts(content.tags);
  input.pathologies = ids_to_texts(content.pathologies);
  input.laterality = content.laterality;
  input.surgery_types.reserve(content.surgery_types.size());
  for (const EntrySurgery& surgery : content.surgery_types) {
    input.surgery_types.push_back({surgery.surgery_type_id.to_string(), surgery.side});
  }
  input.laboratory = id_text(content.laboratory);
  input.duration = content.duration;
  input.notes = std::move(content.notes);
  input.acts.reserve(content.acts.size());
  for (const EntryAct& act : content.acts) {
    input.acts.push_back({act.codification_id.to_string(), act.activity, act.phase,
                          modifier_text(act.modifiers), act.association, act.side});
  }
  input.over_fee = content.over_fee;
  input.beneficiary = content.beneficiary;
  input.emergency = content.emergency;
  input.over_fee_reason = content.over_fee_reason;
  input.estimate_given = content.estimate_given;
  input.dismissed_suggestions = std::move(content.dismissed_suggestions);
  input.payments.reserve(content.payments.size());
  for (EntryPayment& payment : content.payments) {
    input.payments.push_back({payment.id.to_string(), core::bridge_date(payment.date),
                              std::move(payment.reference), payment.amount_cents, payment.kind});
  }
  input.settled = content.settled;
  input.adverse_event = content.adverse_event;
  input.adverse_event_type = id_text(content.adverse_event_type);
  input.adverse_event_severity = content.adverse_event_severity;
  input.adverse_event_description = std::move(content.adverse_event_description);
  input.post_op_outcome = content.post_op_outcome;
  input.follow_up_notes = std::move(content.follow_up_notes);
  input.satisfaction = content.satisfaction;
  input.dismissed_attention.reserve(content.dismissed_attention.size());
  for (const AttentionKey& key : content.dismissed_attention) {
    input.dismissed_attention.push_back(attention_key_text(key));
  }
  return input;
}

std::optional<std::uint32_t> patient_age(const std::optional<CalendarDate>& birth_date,
                                         const CalendarDate& surgery_date) {
  if (!birth_date) return std::nullopt;
  int years = static_cast<int>(surgery_date.year()) - static_cast<int>(birth_date->year());
  const auto month_day = [](const CalendarDate& date) {
    return std::pair(static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  };
  if (month_day(surgery_date) < month_day(*birth_date)) --years;
  if (years < 0) return std::nullopt;
  return static_cast<std::uint32_t>(years);
}

std::int64_t unix_millis(const UtcTime& time) {
  return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

ProcedureRecord assemble_procedure_record(JournalRow row, const CatalogIndex& catalogs,
                                          const CalendarDate& today) {
  const EntryContent& content = row.entry.content;
  ProcedureRecord record;
  record.id = row.entry.id.to_string();
  record.labels = procedure_labels(content, catalogs);
  record.age = patient_age(content.birth_date, content.surgery_date);
  record.follow_up = row.follow_up;
  record.payment = payment_summary(row.pricing);
  record.findings = std::move(row.findings);
  record.billing = row.billing_pending ? BillingStatus::pending : BillingStatus::complete;
  record.billing_due = row.billing_pending && content.surgery_date <= today;
  record.created_at = unix_millis(row.entry.created_at);
  record.updated_at = unix_millis(row.entry.updated_at);
  // Last, as it takes the content's texts and lists.
  record.input = entry_to_input(std::move(row.entry.content));
  return record;
}

}  // namespace tavrel::core::procedure_log
