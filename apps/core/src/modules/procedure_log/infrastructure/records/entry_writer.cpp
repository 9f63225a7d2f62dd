/*
 * Stores procedure entries as keys of CRDT maps, one map per entry. write_entry_document opens one
 * transaction, passes the entries to write_entry_map, commits, and persists if the document heads
 * moved. write_entry_map hands single fields to the shared document writers, and dismissals and
 * payments to local helpers that first write the keys of the listed items and then remove the keys
 * of items no longer listed. Stored values are read through the document and changes go through
 * the open transaction, so the two must belong together. Errors travel up unchanged to
 * write_entry_document, which rolls back.
 */
#include "modules/procedure_log/infrastructure/records/entry_writer.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/edit_document.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/record_edits.h"
#include "foundation/records/record_fields.h"
#include "foundation/records/records_try.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "modules/procedure_log/infrastructure/records/entry_lists.h"

namespace tavrel::core::procedure_log {

namespace keys = entry_keys;

namespace {

// The result borrows the characters of `text`, so that string must outlive the view. An absent
// text stays absent, while an empty one becomes an empty view.
std::optional<std::string_view> opt_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

std::optional<std::string> date_text(const std::optional<CalendarDate>& date) {
  if (!date) return std::nullopt;
  return calendar_date_text(*date);
}

Expected<std::vector<std::string>, DocumentError> map_keys(const crdt::Document& doc,
                                                           const crdt::ObjId& map) {
  auto listed = doc.keys(map);
  if (!listed) return make_unexpected(document_error_from_crdt(listed.error()));
  return std::move(listed).value();
}

// Stops at the first key that cannot be removed. Keys removed before it stay removed in `tx` until
// the caller rolls the transaction back.
Expected<void, DocumentError> remove_keys(crdt::Transaction& tx, const crdt::ObjId& map,
                                          const std::vector<std::string>& doomed) {
  for (const auto& key : doomed) {
    if (auto removed = tx.remove(map, key); !removed) {
      return make_unexpected(document_error_from_crdt(removed.error()));
    }
  }
  return {};
}

// Each dismissed code has its own key with a flag as value, so the list is stored as a set and its
// order is lost. With "dismissed:A" and "dismissed:B" stored and `codes` holding B and C, C is
// added, B stays and A is removed. An empty `codes` removes every key under the prefix.
Expected<void, DocumentError> write_dismissed_suggestions(const crdt::Document& doc,
                                                          crdt::Transaction& tx,
                                                          const crdt::ObjId& map,
                                                          const std::vector<std::string>& codes) {
  for (const auto& code : codes) {
    TAVREL_TRY(
        write_doc_int(doc, tx, map, std::string(keys::kDismissedPrefix) + code, keys::kFlagOn));
  }
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  std::vector<std::string> doomed;
  for (const auto& key : all_keys) {
    std::string_view rest(key);
    // Other fields of the entry share this map, so only keys under the prefix may be considered.
    // An "attention_dismissed:" key does not start with "dismissed:" and is left to
    // write_dismissed_attention.
    if (!rest.starts_with(keys::kDismissedPrefix)) continue;
    rest.remove_prefix(keys::kDismissedPrefix.size());
    bool listed = false;
    // The comparison is exact. A stored key that spells a listed code differently, for example in
    // lower case, is removed; the key in the listed spelling was written above, so the dismissal
    // itself is kept.
    for (const auto& code : codes) listed = listed || code == rest;
    if (!listed) doomed.push_back(key);
  }
  return remove_keys(tx, map, doomed);
}

// Works like write_dismissed_suggestions, with one difference: a key is removed only if its text
// parses as an attention key. Keys that this code cannot read therefore survive a save, even with
// an empty `items`.
Expected<void, DocumentError> write_dismissed_attention(const crdt::Document& doc,
                                                        crdt::Transaction& tx,
                                                        const crdt::ObjId& map,
                                                        const std::vector<AttentionKey>& items) {
  for (const auto& item : items) {
    TAVREL_TRY(write_doc_int(
        doc, tx, map, std::string(keys::kAttentionDismissedPrefix) + attention_key_text(item),
        keys::kFlagOn));
  }
  RECORDS_TRY_ASSIGN(auto all_keys, map_keys(doc, map));
  std::vector<std::string> doomed;
  for (const auto& key : all_keys) {
    std::string_view rest(key);
    if (!rest.starts_with(keys::kAttentionDismissedPrefix)) continue;
    rest.remove_prefix(keys::kAttentionDismissedPrefix.size());
    const auto parsed = parse_attention_key(rest);
    if (!parsed) continue;  // a text another version wrote stays
    bool listed = false;
    // Parsed values are compared here, not key texts, so a stored key stays as long as it parses
    // to a listed item.
    for (const auto& item : items) listed = listed || item == *parsed;
    if (!listed) doomed.push_back(key);
  }
  return remove_keys(tx, map, doomed);
}

// A payment is spread over four keys of the entry map: the prefix, the payment's id, the separator
// and the field name. Correcting an amount thus touches the amount key alone, and the payment's
// other fields can be changed independently. The id must stay the same across edits, since a new
// id makes a new payment and leaves the old one stale.
Expected<void, DocumentError> write_payments(const crdt::Document& doc, crdt::Transaction& tx,
                                             const crdt::ObjId& map,
                                             const std::vector<EntryPayment>& payments) {
  std::vector<std::string> item_keys;
  item_keys.reserve(payments.size());
  for (const auto& payment : payments) {
    std::string id_text = payment.id.to_string();
    std::string stem = std::string(keys::kPaymentPrefix) + id_text + keys::kFieldSeparator;
    const std::string date = calendar_date_text(payment.date);
    TAVREL_TRY(write_doc_string(doc, tx, map, stem + std::string(keys::kDateField),
                                std::string_view(date)));
    // An empty reference is passed as no value, so it is not stored as an empty string.
    TAVREL_TRY(write_doc_string(doc, tx, map, stem + std::string(keys::kReferenceField),
                                payment.reference.empty()
                                    ? std::nullopt
                                    : std::optional<std::string_view>(payment.reference)));
    TAVREL_TRY(write_doc_int(doc, tx, map, stem + std::string(keys::kAmountCentsField),
                             payment.amount_cents));
    TAVREL_TRY(write_doc_name(doc, tx, map, stem + std::string(keys::kKindField), payment.kind,
                              &stored_name));
    item_keys.push_back(std::move(id_text));
  }
  // `item_keys` holds bare ids, because the prefix is passed separately. With no payments it is
  // empty, so no stored payment id counts as current.
  return remove_stale_keys(doc, tx, map, keys::kPaymentPrefix, item_keys);
}

}  // namespace

// Returns at the first failing write and leaves the earlier ones in `tx`. The caller must then
// roll back, or a half-written entry could be committed.
Expected<void, DocumentError> write_entry_map(const crdt::Document& doc, crdt::Transaction& tx,
                                              const ProcedureEntry& entry) {
  RECORDS_TRY_ASSIGN(const crdt::ObjId map, record_map_for_write(doc, tx, entry.id));
  const auto& c = entry.content;
  const std::string surgery_date = calendar_date_text(c.surgery_date);
  TAVREL_TRY(write_doc_string(doc, tx, map, keys::kSurgeryDate, std::string_view(surgery_date)));
  TAVREL_TRY(write_doc_string(doc, tx, map, keys::kPatientLastName, std::string_view(c.last_name)));
  TAVREL_TRY(
      write_doc_string(doc, tx, map, keys::kPatientFirstName, std::string_view(c.first_name)));
  // Kept in a named local because opt_view only borrows the text.
  const auto birth = date_text(c.birth_date);
  TAVREL_TRY(write_doc_string(doc, tx, map, keys::kPatientBirthDate, opt_view(birth)));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kPatientSex, c.sex, &stored_name));
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kTagIds, c.tags));
  TAVREL_TRY(write_doc_id_list(doc, tx, map, keys::kPathologyId, c.pathologies));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kLaterality, c.laterality, &stored_name));
  TAVREL_TRY(write_entry_surgeries(doc, tx, map, c.surgery_types));
  TAVREL_TRY(write_doc_id(doc, tx, map, keys::kLaboratoryId, c.laboratory));
  TAVREL_TRY(write_doc_int(doc, tx, map, keys::kDurationMinutes,
                           c.duration ? std::optional<std::int64_t>(*c.duration) : std::nullopt));
  // Passed on even when empty, unlike the adverse event description below.
  TAVREL_TRY(write_doc_text(doc, tx, map, keys::kNotes, c.notes));
  TAVREL_TRY(write_entry_acts(doc, tx, map, c.acts));
  TAVREL_TRY(write_doc_int(doc, tx, map, keys::kOverFeeCents, c.over_fee));
  // The standard beneficiary is passed as no value, so an entry without a stored name stands for
  // the standard one; the other beneficiaries are written by name.
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kBeneficiary,
                            c.beneficiary == Beneficiary::standard
                                ? std::nullopt
                                : std::optional<Beneficiary>(c.beneficiary),
                            &stored_name));
  TAVREL_TRY(write_doc_flag(doc, tx, map, keys::kEmergency, c.emergency));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kOverFeeReason, c.over_fee_reason, &stored_name));
  TAVREL_TRY(write_doc_flag(doc, tx, map, keys::kEstimateGiven, c.estimate_given));
  TAVREL_TRY(write_dismissed_suggestions(doc, tx, map, c.dismissed_suggestions));
  TAVREL_TRY(write_payments(doc, tx, map, c.payments));
  TAVREL_TRY(write_doc_flag(doc, tx, map, keys::kPaymentsSettled, c.settled));
  TAVREL_TRY(write_doc_flag(doc, tx, map, keys::kAdverseEvent, c.adverse_event));
  TAVREL_TRY(write_doc_id(doc, tx, map, keys::kAdverseEventTypeId, c.adverse_event_type));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kAdverseEventSeverity, c.adverse_event_severity,
                            &stored_name));
  if (!c.adverse_event_description.empty()) {
    TAVREL_TRY(
        write_doc_text(doc, tx, map, keys::kAdverseEventDescription, c.adverse_event_description));
  } else {
    // No object is created for an empty description; an existing one is emptied.
    RECORDS_TRY_ASSIGN(auto stored, read_doc_text(doc, map, keys::kAdverseEventDescription));
    if (stored) TAVREL_TRY(write_doc_text(doc, tx, map, keys::kAdverseEventDescription, ""));
  }
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kPostOpOutcome, c.post_op_outcome, &stored_name));
  TAVREL_TRY(write_doc_text(doc, tx, map, keys::kFollowUpNotes, c.follow_up_notes));
  TAVREL_TRY(write_doc_name(doc, tx, map, keys::kSatisfaction, c.satisfaction, &stored_name));
  TAVREL_TRY(write_dismissed_attention(doc, tx, map, c.dismissed_attention));
  // The stored creation time wins: saving an entry that carries another `created_at` does not move
  // it.
  RECORDS_TRY_ASSIGN(auto created, read_doc_timestamp(doc, map, keys::kCreatedAt));
  if (!created)
    TAVREL_TRY(write_doc_timestamp(doc, tx, map, keys::kCreatedAt, timestamp_ms(entry.created_at)));
  // Compared like any other field, so a caller that stamps a new time on an otherwise equal entry
  // still causes a commit and a chunk.
  TAVREL_TRY(write_doc_timestamp(doc, tx, map, keys::kUpdatedAt, timestamp_ms(entry.updated_at)));
  return write_doc_timestamp(doc, tx, map, keys::kDeletedAt,
                             entry.deleted_at
                                 ? std::optional<std::int64_t>(timestamp_ms(*entry.deleted_at))
                                 : std::nullopt);
}

Expected<bool, DocumentError> write_entry_document(DocumentState& state,
                                                   const std::vector<ProcedureEntry>& entries) {
  // Taken before the transaction opens, as the reference for telling whether the commit changed
  // anything. An empty `entries` leaves the heads as they were and gives false.
  const auto before = state.document.heads();
  {
    // The enclosing block ends the transaction's lifetime before the heads are compared and the
    // document is persisted.
    crdt::Transaction tx = state.document.transaction();
    for (const auto& entry : entries) {
      if (auto written = write_entry_map(state.document, tx, entry); !written) {
        // Makes the batch all or nothing: if the third entry fails, the writes of the first two
        // are dropped as well.
        tx.rollback();
        return make_unexpected(std::move(written).error());
      }
    }
    (void)tx.commit(change_time_ms());
  }
  // Equal heads mean that no change was added, so there is nothing to persist.
  if (state.document.heads() == before) return false;
  TAVREL_TRY(persist_document_changes(state.store, state.name, state.document, state.snapshot_due,
                                      state.background));
  return true;
}

}  // namespace tavrel::core::procedure_log
