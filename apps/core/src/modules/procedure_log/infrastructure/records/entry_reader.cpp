/*
 * Turns the stored map of one procedure into a ProcedureEntry. read_entry_document checks the root
 * key, finds the map and takes one view of it; read_entry_map then reads the plain fields, takes
 * the id, surgery and act lists from the shared list readers, and gathers payments and dismissals
 * from the names of the map's keys. The public readers of a single list use the same helpers on a
 * view of their own. Without a usable surgery date there is no entry; other unusable content falls
 * back to empty or a default, while a document error ends the read.
 */
#include "modules/procedure_log/infrastructure/records/entry_reader.h"

#include <algorithm>
#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "modules/procedure_log/infrastructure/records/entry_lists.h"

namespace tavrel::core::procedure_log {

namespace keys = entry_keys;

namespace {

constexpr std::int64_t kMaxDurationMinutes = 1440;
// In cents, so one million whole units; it bounds both a payment and the over-fee.
constexpr std::int64_t kMaxCents = 100'000'000;

std::optional<CalendarDate> parse_date(std::string_view text) { return parse_calendar_date(text); }

// Keeps an absent time as none so that each caller picks its own fallback: a default time for the
// creation, the creation time for the update, none for the deletion.
Expected<std::optional<UtcTime>, DocumentError> read_time(const DocMapView& map,
                                                          std::string_view key) {
  RECORDS_TRY_ASSIGN(auto ms, read_doc_timestamp(map, key));
  if (!ms) return std::optional<UtcTime>{};
  return utc_time_from_ms(*ms);
}

// No list names the payments; they exist through their keys, made of the prefix, the id, a
// separator and the field. The first pass collects ids from the key names, the second reads the
// fields of each id.
Expected<std::vector<EntryPayment>, DocumentError> payments_in(const DocMapView& map) {
  std::vector<crypto::Uuid> ids;
  for (const auto& entry : map.entries()) {
    std::string_view rest(entry.key);
    if (!rest.starts_with(keys::kPaymentPrefix)) continue;
    rest.remove_prefix(keys::kPaymentPrefix.size());
    const auto colon = rest.find(keys::kFieldSeparator);
    if (colon == std::string_view::npos) continue;
    if (auto id = crypto::Uuid::parse(rest.substr(0, colon))) ids.push_back(*id);
  }
  // A payment stored with four fields brings its id four times. std::unique drops only equal
  // neighbours, so the sort has to come first.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<EntryPayment> payments;
  std::string stem;
  std::string key;  // stem + field; its capacity is reused from key to key
  // Gives a view into `key` that the next call overwrites, so only one field name can be in use at
  // a time.
  auto field = [&](std::string_view name) -> std::string_view {
    key.assign(stem);
    key += name;
    return key;
  };
  for (const auto& id : ids) {
    stem.assign(keys::kPaymentPrefix);
    stem += id.to_string();
    stem += keys::kFieldSeparator;
    RECORDS_TRY_ASSIGN(auto date, read_doc_parsed(map, field(keys::kDateField), parse_date));
    RECORDS_TRY_ASSIGN(auto amount,
                       read_doc_int_in(map, field(keys::kAmountCentsField), 1, kMaxCents));
    // A payment needs both a date and an amount of at least one cent; an amount of 0 leaves it
    // out. A missing reference or kind does not.
    if (!date || !amount) continue;
    EntryPayment payment;
    payment.id = id;
    payment.date = *date;
    payment.amount_cents = *amount;
    RECORDS_TRY_ASSIGN(auto reference, read_doc_string(map, field(keys::kReferenceField)));
    payment.reference = reference.value_or(std::string());
    RECORDS_TRY_ASSIGN(payment.kind,
                       read_doc_parsed(map, field(keys::kKindField), parse_payment_kind));
    payments.push_back(std::move(payment));
  }
  // The ids are unique, so this order is total.
  std::sort(payments.begin(), payments.end(), [](const EntryPayment& a, const EntryPayment& b) {
    // Oldest first, with the id deciding between payments of one day.
    if (a.date != b.date) return a.date < b.date;
    return a.id < b.id;
  });
  return payments;
}

// The code is part of the key name and the value under the key is not looked at, so the presence
// of the key alone marks a code as dismissed.
Expected<std::vector<std::string>, DocumentError> suggestions_in(const DocMapView& map) {
  std::vector<std::string> codes;
  for (const auto& entry : map.entries()) {
    std::string_view rest(entry.key);
    if (!rest.starts_with(keys::kDismissedPrefix)) continue;
    rest.remove_prefix(keys::kDismissedPrefix.size());
    // Keys that normalize to the same code become one, which is why repeats are removed after this
    // step and not by key.
    if (auto code = normalize_act_code(rest)) codes.push_back(std::move(*code));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

Expected<std::vector<AttentionKey>, DocumentError> attention_in(const DocMapView& map) {
  std::vector<std::pair<std::string, AttentionKey>> found;
  for (const auto& entry : map.entries()) {
    std::string_view rest(entry.key);
    if (!rest.starts_with(keys::kAttentionDismissedPrefix)) continue;
    rest.remove_prefix(keys::kAttentionDismissedPrefix.size());
    auto parsed = parse_attention_key(rest);
    // A key that parses but cannot be dismissed is passed over like an unreadable one, so callers
    // get dismissable keys only.
    if (!parsed || !parsed->dismissable()) continue;
    // The text made from the parsed key serves as the sort value, so the order does not depend on
    // how the stored key was spelled.
    found.emplace_back(attention_key_text(*parsed), *parsed);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AttentionKey> out;
  for (auto& [text, key] : found) {
    // Equal keys have the same text and so stand side by side after the sort; comparing with the
    // last one kept is enough.
    if (out.empty() || !(out.back() == key)) out.push_back(key);
  }
  return out;
}

}  // namespace

// Follows the same rules as a full read, but needs no surgery date: the payments of a map that
// gives no entry can still be read.
Expected<std::vector<EntryPayment>, DocumentError> read_entry_payments(const crdt::Document& doc,
                                                                       const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto view, DocMapView::read(doc, map));
  return payments_in(view);
}

Expected<std::vector<std::string>, DocumentError> read_dismissed_suggestions(
    const crdt::Document& doc, const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto view, DocMapView::read(doc, map));
  return suggestions_in(view);
}

Expected<std::vector<AttentionKey>, DocumentError> read_dismissed_attention(
    const crdt::Document& doc, const crdt::ObjId& map) {
  RECORDS_TRY_ASSIGN(auto view, DocMapView::read(doc, map));
  return attention_in(view);
}

// A root key that is not a UUID or holds no map gives none and not an error, so a caller can pass
// over it.
Expected<std::optional<ProcedureEntry>, DocumentError> read_entry_document(
    const crdt::Document& doc, std::string_view key) {
  using Result = std::optional<ProcedureEntry>;
  const auto id = crypto::Uuid::parse(key);
  if (!id) return Result{};
  // Looks the map up by the key as given, not by the text of the parsed id, so a key in another
  // accepted spelling still finds its map.
  RECORDS_TRY_ASSIGN(auto map_id, read_doc_map(doc, crdt::ObjId::root(), key));
  if (!map_id) return Result{};
  RECORDS_TRY_ASSIGN(auto map, DocMapView::read(doc, *map_id));
  return read_entry_map(map, *id);
}

Expected<std::optional<ProcedureEntry>, DocumentError> read_entry_map(const DocMapView& map,
                                                                      const crypto::Uuid& id) {
  using Result = std::optional<ProcedureEntry>;
  RECORDS_TRY_ASSIGN(auto surgery_date, read_doc_parsed(map, keys::kSurgeryDate, parse_date));
  // Checked first, so that nothing more is read from a map that cannot become an entry.
  if (!surgery_date) return Result{};

  ProcedureEntry entry;
  entry.id = id;
  auto& c = entry.content;
  c.surgery_date = *surgery_date;
  RECORDS_TRY_ASSIGN(auto created, read_time(map, keys::kCreatedAt));
  entry.created_at = created.value_or(UtcTime{});
  RECORDS_TRY_ASSIGN(auto last_name, read_doc_string(map, keys::kPatientLastName));
  c.last_name = last_name.value_or(std::string());
  RECORDS_TRY_ASSIGN(auto first_name, read_doc_string(map, keys::kPatientFirstName));
  c.first_name = first_name.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.birth_date, read_doc_parsed(map, keys::kPatientBirthDate, parse_date));
  RECORDS_TRY_ASSIGN(c.sex, read_doc_parsed(map, keys::kPatientSex, parse_sex));
  RECORDS_TRY_ASSIGN(c.tags, read_doc_id_list(map, keys::kTagIds));
  RECORDS_TRY_ASSIGN(c.pathologies, read_doc_id_list(map, keys::kPathologyId));
  RECORDS_TRY_ASSIGN(c.laterality, read_doc_parsed(map, keys::kLaterality, parse_laterality));
  RECORDS_TRY_ASSIGN(c.surgery_types, read_entry_surgeries(map));
  RECORDS_TRY_ASSIGN(c.laboratory, read_doc_id(map, keys::kLaboratoryId));
  RECORDS_TRY_ASSIGN(auto duration,
                     read_doc_int_in(map, keys::kDurationMinutes, 1, kMaxDurationMinutes));
  // At most 1440, which fits 16 bits.
  if (duration) c.duration = static_cast<std::uint16_t>(*duration);
  RECORDS_TRY_ASSIGN(auto notes, read_doc_text(map, keys::kNotes));
  c.notes = notes.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.acts, read_entry_acts(map));
  // Here 0 is a valid amount and differs from none, whereas a payment starts at 1.
  RECORDS_TRY_ASSIGN(c.over_fee, read_doc_int_in(map, keys::kOverFeeCents, 0, kMaxCents));
  RECORDS_TRY_ASSIGN(auto beneficiary, read_doc_parsed(map, keys::kBeneficiary, parse_beneficiary));
  // An absent or unknown beneficiary becomes the standard one, while sex and laterality above stay
  // unset.
  c.beneficiary = beneficiary.value_or(Beneficiary::standard);
  RECORDS_TRY_ASSIGN(c.emergency, read_doc_flag(map, keys::kEmergency));
  RECORDS_TRY_ASSIGN(c.over_fee_reason,
                     read_doc_parsed(map, keys::kOverFeeReason, parse_over_fee_reason));
  RECORDS_TRY_ASSIGN(c.estimate_given, read_doc_flag(map, keys::kEstimateGiven));
  RECORDS_TRY_ASSIGN(c.dismissed_suggestions, suggestions_in(map));
  RECORDS_TRY_ASSIGN(c.payments, payments_in(map));
  RECORDS_TRY_ASSIGN(c.settled, read_doc_flag(map, keys::kPaymentsSettled));
  RECORDS_TRY_ASSIGN(c.adverse_event, read_doc_flag(map, keys::kAdverseEvent));
  RECORDS_TRY_ASSIGN(c.adverse_event_type, read_doc_id(map, keys::kAdverseEventTypeId));
  RECORDS_TRY_ASSIGN(c.adverse_event_severity, read_doc_parsed(map, keys::kAdverseEventSeverity,
                                                               parse_adverse_event_severity));
  RECORDS_TRY_ASSIGN(auto description, read_doc_text(map, keys::kAdverseEventDescription));
  c.adverse_event_description = description.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.post_op_outcome,
                     read_doc_parsed(map, keys::kPostOpOutcome, parse_post_op_outcome));
  RECORDS_TRY_ASSIGN(auto follow_up, read_doc_text(map, keys::kFollowUpNotes));
  c.follow_up_notes = follow_up.value_or(std::string());
  RECORDS_TRY_ASSIGN(c.satisfaction, read_doc_parsed(map, keys::kSatisfaction, parse_satisfaction));
  RECORDS_TRY_ASSIGN(c.dismissed_attention, attention_in(map));
  RECORDS_TRY_ASSIGN(auto updated, read_time(map, keys::kUpdatedAt));
  // Relies on created_at being set above: an entry without an update time takes its creation time,
  // and one with neither has the default time in both.
  entry.updated_at = updated.value_or(entry.created_at);
  // A deleted entry is still returned in full with this time set; leaving it out is up to the
  // caller.
  RECORDS_TRY_ASSIGN(entry.deleted_at, read_time(map, keys::kDeletedAt));
  return Result(std::move(entry));
}

}  // namespace tavrel::core::procedure_log
