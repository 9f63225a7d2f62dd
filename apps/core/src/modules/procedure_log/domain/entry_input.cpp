#include "modules/procedure_log/domain/entry_input.h"

#include <utility>

#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/coded_act_input.h"

namespace tavrel::core::procedure_log {
namespace {

Unexpected<CoreError> failure(CoreErrorCode code) { return make_unexpected(core_error(code)); }

Expected<crypto::Uuid, CoreError> parse_id(const std::string& text) {
  std::optional<crypto::Uuid> id = crypto::Uuid::parse(text);
  if (!id) return failure(CoreErrorCode::invalidInput);
  return *id;
}

Expected<CalendarDate, CoreError> parse_date(const core::CalendarDate& date) {
  std::optional<CalendarDate> day = core::real_date(date);
  if (!day) return failure(CoreErrorCode::invalidDate);
  return *day;
}

bool is_amount(std::int64_t cents) { return cents >= 0 && cents <= kMaxAmountCents; }

}  // namespace

Expected<std::vector<crypto::Uuid>, CoreError> parse_id_list(
    const std::vector<std::string>& texts) {
  std::vector<crypto::Uuid> ids;
  ids.reserve(texts.size());
  for (const std::string& text : texts) {
    Expected<crypto::Uuid, CoreError> id = parse_id(text);
    if (!id) return make_unexpected(std::move(id).error());
    ids.push_back(*id);
  }
  return ids;
}

Expected<std::optional<crypto::Uuid>, CoreError> parse_optional_id(
    const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::optional<crypto::Uuid>();
  Expected<crypto::Uuid, CoreError> id = parse_id(*text);
  if (!id) return make_unexpected(std::move(id).error());
  return std::optional<crypto::Uuid>(*id);
}

Expected<std::vector<EntrySurgery>, CoreError> parse_surgery_inputs(
    const std::vector<SurgeryInput>& inputs) {
  std::vector<EntrySurgery> surgeries;
  surgeries.reserve(inputs.size());
  for (const SurgeryInput& input : inputs) {
    Expected<crypto::Uuid, CoreError> id = parse_id(input.surgery_type_id);
    if (!id) return make_unexpected(std::move(id).error());
    surgeries.push_back(EntrySurgery{*id, input.side});
  }
  return surgeries;
}

std::vector<AttentionKey> parse_attention_keys(const std::vector<std::string>& texts) {
  std::vector<AttentionKey> keys;
  for (const std::string& text : texts) {
    if (std::optional<AttentionKey> key = parse_attention_key(text)) keys.push_back(*key);
  }
  return keys;
}

Expected<EntryPayment, CoreError> parse_payment_input(PaymentInput input) {
  Expected<crypto::Uuid, CoreError> id = parse_id(input.id);
  if (!id) return make_unexpected(std::move(id).error());
  Expected<CalendarDate, CoreError> date = parse_date(input.date);
  if (!date) return make_unexpected(std::move(date).error());
  if (!is_amount(input.amount)) return failure(CoreErrorCode::invalidAmount);
  return EntryPayment{*id, *date, std::move(input.reference), input.amount, input.kind};
}

// Each step is one field in the order of the reading; a failing step
// returns at once, so the first failing field is the one reported.
Expected<EntryContent, CoreError> input_to_entry(ProcedureInput input) {
  EntryContent content;

  Expected<CalendarDate, CoreError> surgery_date = parse_date(input.surgery_date);
  if (!surgery_date) return make_unexpected(std::move(surgery_date).error());
  content.surgery_date = *surgery_date;
  if (input.birth_date) {
    Expected<CalendarDate, CoreError> birth_date = parse_date(*input.birth_date);
    if (!birth_date) return make_unexpected(std::move(birth_date).error());
    content.birth_date = *birth_date;
  }

  Expected<std::vector<crypto::Uuid>, CoreError> tags = parse_id_list(input.tags);
  if (!tags) return make_unexpected(std::move(tags).error());
  content.tags = std::move(*tags);
  Expected<std::vector<crypto::Uuid>, CoreError> pathologies = parse_id_list(input.pathologies);
  if (!pathologies) return make_unexpected(std::move(pathologies).error());
  content.pathologies = std::move(*pathologies);
  Expected<std::vector<EntrySurgery>, CoreError> surgeries =
      parse_surgery_inputs(input.surgery_types);
  if (!surgeries) return make_unexpected(std::move(surgeries).error());
  content.surgery_types = std::move(*surgeries);
  Expected<std::optional<crypto::Uuid>, CoreError> laboratory = parse_optional_id(input.laboratory);
  if (!laboratory) return make_unexpected(std::move(laboratory).error());
  content.laboratory = *laboratory;

  if (input.duration) {
    if (*input.duration < kMinDurationMinutes || *input.duration > kMaxDurationMinutes) {
      return failure(CoreErrorCode::invalidDuration);
    }
    content.duration = static_cast<std::uint16_t>(*input.duration);
  }

  content.acts.reserve(input.acts.size());
  for (const BilledActInput& act : input.acts) {
    Expected<crypto::Uuid, CoreError> codification_id = parse_id(act.act_id);
    if (!codification_id) return make_unexpected(std::move(codification_id).error());
    Expected<CodedAct, ValidationError> coded =
        coded_act_from_input(act.activity, act.phase, act.modifiers, act.association, act.side);
    if (!coded) return failure(validation_error_code(coded.error()));
    content.acts.push_back(EntryAct{*codification_id, coded->activity, coded->phase,
                                    std::move(coded->modifiers), coded->association, coded->side});
  }

  if (input.over_fee && !is_amount(*input.over_fee)) return failure(CoreErrorCode::invalidAmount);
  content.over_fee = input.over_fee;
  content.beneficiary = input.beneficiary;
  content.emergency = input.emergency;
  content.over_fee_reason = input.over_fee_reason;
  content.estimate_given = input.estimate_given;
  content.dismissed_suggestions = normalize_act_codes(input.dismissed_suggestions);

  content.payments.reserve(input.payments.size());
  for (PaymentInput& payment : input.payments) {
    Expected<EntryPayment, CoreError> stored = parse_payment_input(std::move(payment));
    if (!stored) return make_unexpected(std::move(stored).error());
    content.payments.push_back(std::move(*stored));
  }

  content.settled = input.settled;
  content.adverse_event = input.adverse_event;
  Expected<std::optional<crypto::Uuid>, CoreError> adverse_event_type =
      parse_optional_id(input.adverse_event_type);
  if (!adverse_event_type) return make_unexpected(std::move(adverse_event_type).error());
  content.adverse_event_type = *adverse_event_type;
  content.adverse_event_severity = input.adverse_event_severity;
  content.adverse_event_description = std::move(input.adverse_event_description);
  content.post_op_outcome = input.post_op_outcome;
  content.follow_up_notes = std::move(input.follow_up_notes);
  content.satisfaction = input.satisfaction;
  content.dismissed_attention = parse_attention_keys(input.dismissed_attention);

  content.last_name = std::move(input.last_name);
  content.first_name = std::move(input.first_name);
  content.sex = input.sex;
  content.laterality = input.laterality;
  content.notes = std::move(input.notes);
  return content;
}

}  // namespace tavrel::core::procedure_log
