/*
 * Turns the rows of the record sheets into the log's own records, refusing the whole sheet at the
 * first bad cell. Act and payment rows are first grouped into maps keyed by owner id; the
 * procedure and template readers then take the list of each id out of those maps, so the maps must
 * be filled before these two run. Catalog references in any sheet go through one shared
 * CatalogBuilder, which finds the item or adds it. Procedures and templates pass through the same
 * normaliser and storage validation, so both are held to the same content rules.
 */
#include "modules/procedure_log/application/backup/backup_record_readers.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "crypto/crypto_failure.h"
#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/backup/backup_try.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/catalog_references.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "modules/procedure_log/domain/entry_templates.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

template <typename T>
using RowResult = Expected<T, BackupError>;

// Most minutes of one procedure.
constexpr std::int64_t kMaxDurationMinutes = 1440;

// An enumeration word of `column`, trimmed and read by `parse`; none when
// the cell is empty; the row error naming the column for any other word.
template <typename E>
RowResult<std::optional<E>> enum_cell(const SheetRow& row, std::string_view column,
                                      std::optional<E> (*parse)(std::string_view)) {
  BACKUP_TRY_ASSIGN(const auto text, optional_text_cell(row, column));
  if (!text) return std::optional<E>();
  const auto value = parse(trim_white_space(*text));
  if (!value) return make_unexpected(sheet_row_error(row, column));
  return std::optional<E>(*value);
}

// A whole number of `column` from `low` to `high`, or none.
RowResult<std::optional<std::int64_t>> ranged_cell(const SheetRow& row, std::string_view column,
                                                   std::int64_t low, std::int64_t high) {
  BACKUP_TRY_ASSIGN(const auto value, optional_integer_cell(row, column));
  // Both bounds are allowed values. The check runs on the 64-bit number, before the callers narrow
  // it: an activity of 300 is refused here, where a bare cast to eight bits would turn it into 44.
  if (value && (*value < low || *value > high)) {
    return make_unexpected(sheet_row_error(row, column));
  }
  return value;
}

// The first listed item, or none; the further lines still make their items.
RowResult<std::optional<crypto::Uuid>> first_item_cell(CatalogBuilder& builder, const SheetRow& row,
                                                       std::string_view column, CatalogKind kind) {
  BACKUP_TRY_ASSIGN(const auto ids, item_list_cell(builder, row, column, kind));
  // An empty list is a field left unset, not an error.
  if (ids.empty()) return std::optional<crypto::Uuid>();
  return std::optional<crypto::Uuid>(ids.front());
}

// The id of a record row; skipped rows are told by `seen`.
RowResult<crypto::Uuid> record_id(const SheetRow& row) {
  BACKUP_TRY_ASSIGN(const auto id, optional_id_cell(row, "id"));
  if (!id) return make_unexpected(sheet_row_error(row, "id"));
  return *id;
}

// An act with its sort key: the position cell first, the row number for ties. With positions 2,
// none and 1 in rows 5, 6 and 7, the acts come out in the order of rows 7, 5, 6.
struct SortedAct {
  std::int64_t position;
  std::uint32_t row;
  EntryAct act;
};

}  // namespace

// Works in two passes: the first hands every row's item to the builder and sets act codes aside,
// the second turns those codes into ids and attaches them to their surgery types. An error in
// either pass ends the call, and items already given to the builder stay there.
Expected<void, BackupError> read_catalog_sheet(const std::vector<SheetRow>& rows,
                                               CatalogBuilder& builder) {
  // The act codes of one surgery type, held until all rows are in. `row` is kept only to name the
  // row in an error; it points into `rows`, which the caller owns and which does not change during
  // the call.
  struct PendingActs {
    crypto::Uuid owner;
    const SheetRow* row;
    std::vector<std::string> codes;
  };
  std::vector<PendingActs> pending;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const auto kind_text, optional_text_cell(row, "kind"));
    const auto kind =
        kind_text ? parse_catalog_kind(trim_white_space(*kind_text)) : std::optional<CatalogKind>();
    if (!kind) return make_unexpected(sheet_row_error(row, "kind"));
    BACKUP_TRY_ASSIGN(const auto label, optional_text_cell(row, "label"));
    std::optional<std::string> code;
    if (*kind == CatalogKind::codification) {
      BACKUP_TRY_ASSIGN(code, optional_text_cell(row, "code"));
      // A codification without a code takes its label as the code. With neither, the code is an
      // empty text, and the validation below decides on it.
      if (!code) code = label.value_or("");
    }
    auto value = validate_catalog_entry(*kind, label.value_or(""), code);
    if (!value) return make_unexpected(sheet_row_validation_error(row, value.error()));
    BACKUP_TRY_ASSIGN(const auto given_id, optional_id_cell(row, "id"));
    // The derived id is computed from the validated value, so validation has to come first. An id
    // given in the row wins over the derived one.
    const crypto::Uuid id = given_id ? *given_id : derive_catalog_item_id(*value);
    BACKUP_TRY_ASSIGN(auto acts, text_lines_cell(row, "acts"));
    if (!acts.empty()) {
      // Only surgery types carry acts. On any other kind a filled cell refuses the row instead of
      // being ignored.
      if (*kind != CatalogKind::surgeryType) return make_unexpected(sheet_row_error(row, "acts"));
      pending.push_back({id, &row, std::move(acts)});
    }
    BACKUP_TRY_ASSIGN(const auto color_text, optional_text_cell(row, "color"));
    std::optional<TagColor> color;
    if (color_text) {
      color = parse_tag_color(trim_white_space(*color_text));
      if (!color) return make_unexpected(sheet_row_error(row, "color"));
      // The colour is parsed before the kind is looked at: an unknown colour word refuses a row of
      // any kind, while a known one on an item that is not a tag is dropped.
      if (*kind != CatalogKind::tag) color.reset();
    }
    BACKUP_TRY_ASSIGN(const bool archived, flag_cell(row, "archived"));
    BACKUP_TRY_ASSIGN(const auto created, optional_timestamp_cell(row, "created_at"));
    CatalogEntry item;
    item.id = id;
    item.kind = *kind;
    item.label = std::move(value->label);
    item.code = std::move(value->code);
    item.color = color;
    item.archived = archived;
    item.created_at = created.value_or(builder.default_time());
    builder.add_built_item(std::move(item));
  }
  // Resolved after the last row, so that an act code names the catalog's
  // own codification item wherever its row stands.
  for (const PendingActs& list : pending) {
    std::vector<crypto::Uuid> ids;
    ids.reserve(list.codes.size());
    for (const std::string& code : list.codes) {
      // A code that no item carries yet gets a new codification item, with an empty label because
      // the cell holds codes only.
      auto id = builder.find_or_add_catalog_item(CatalogKind::codification, code, "");
      if (!id) return make_unexpected(sheet_row_error(*list.row, "acts"));
      ids.push_back(*id);
    }
    // Looked up after the loop above, which can add items to the builder, so that the pointer is
    // not held across an addition.
    CatalogEntry* item = builder.find(list.owner);
    // With no item under the owner's id the list is passed over without an error; the codification
    // items its codes made remain.
    if (item == nullptr) continue;
    auto assigned = assign_item_acts(*item, ids);
    if (!assigned) return make_unexpected(sheet_row_error(*list.row, "acts"));
    *item = std::move(*assigned);
  }
  return {};
}

// Collects the acts per owner with their sort keys, then sorts each list and strips the keys.
// Whether the owner exists is not checked here, so an act row whose owner has no record still adds
// its codification item to the builder.
Expected<ActsByOwner, BackupError> read_act_lines(const std::vector<SheetRow>& rows,
                                                  std::string_view owner_column,
                                                  CatalogBuilder& builder) {
  std::unordered_map<crypto::Uuid, std::vector<SortedAct>, IdHash> sorted;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const auto owner, optional_id_cell(row, owner_column));
    if (!owner) return make_unexpected(sheet_row_error(row, owner_column));
    BACKUP_TRY_ASSIGN(const auto code, optional_text_cell(row, "code"));
    if (!code) return make_unexpected(sheet_row_error(row, "code"));
    BACKUP_TRY_ASSIGN(const auto label, optional_text_cell(row, "label"));
    auto item =
        builder.find_or_add_catalog_item(CatalogKind::codification, *code, label.value_or(""));
    // The builder's refusal is reported against the code column, even though the label was passed
    // along with it.
    if (!item) return make_unexpected(sheet_row_error(row, "code"));
    BACKUP_TRY_ASSIGN(const auto modifiers_text, optional_text_cell(row, "modifiers"));
    // Activity starts at 1 but phase at 0, so a phase of 0 is a real value, distinct from an empty
    // cell. Both ranges fit the eight-bit fields they are cast to below.
    BACKUP_TRY_ASSIGN(const auto activity, ranged_cell(row, "activity", 1, 9));
    BACKUP_TRY_ASSIGN(const auto phase, ranged_cell(row, "phase", 0, 9));
    auto modifiers = parse_modifier_list(modifiers_text.value_or(""));
    // An empty cell is parsed as an empty text; a list the parser refuses fails the row.
    if (!modifiers) return make_unexpected(sheet_row_error(row, "modifiers"));
    BACKUP_TRY_ASSIGN(const auto association_code, optional_integer_cell(row, "association"));
    std::optional<AssociationCode> association;
    if (association_code) {
      // The number is a stored code, mapped by the domain and not cast, so an unknown code refuses
      // the row.
      association = association_from_stored_code(*association_code);
      if (!association) return make_unexpected(sheet_row_error(row, "association"));
    }
    BACKUP_TRY_ASSIGN(const auto side, enum_cell<LimbSide>(row, "side", &parse_limb_side));
    BACKUP_TRY_ASSIGN(const auto position, optional_integer_cell(row, "position"));
    EntryAct act;
    act.codification_id = *item;
    // Without a cell value the act keeps the default that EntryAct gives the field; the same holds
    // for the phase.
    if (activity) act.activity = static_cast<std::uint8_t>(*activity);
    if (phase) act.phase = static_cast<std::uint8_t>(*phase);
    act.modifiers = std::move(*modifiers);
    act.association = association;
    act.side = side;
    // A missing position counts as the largest 64-bit number, which puts the act after those with
    // a smaller position.
    sorted[*owner].push_back(
        {position.value_or(std::numeric_limits<std::int64_t>::max()), row.number, std::move(act)});
  }
  ActsByOwner acts;
  for (auto& [owner, list] : sorted) {
    // std::sort does not keep the order of equal elements, so the row number has to settle equal
    // positions; without it, acts lacking a position could come out in any order.
    std::sort(list.begin(), list.end(), [](const SortedAct& a, const SortedAct& b) {
      return a.position != b.position ? a.position < b.position : a.row < b.row;
    });
    auto& out = acts[owner];
    out.reserve(list.size());
    for (SortedAct& act : list) out.push_back(std::move(act.act));
  }
  return acts;
}

// Appends each payment to its procedure's list as the rows come. Procedure id, date and amount are
// required; payment id, reference and kind may be missing.
Expected<PaymentsByProcedure, BackupError> read_payment_rows(const std::vector<SheetRow>& rows) {
  PaymentsByProcedure payments;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const auto procedure, optional_id_cell(row, "procedure_id"));
    if (!procedure) return make_unexpected(sheet_row_error(row, "procedure_id"));
    auto& list = payments[*procedure];
    BACKUP_TRY_ASSIGN(const auto given_id, optional_id_cell(row, "payment_id"));
    crypto::Uuid id;
    if (given_id) {
      id = *given_id;
    } else {
      // A payment without an id gets a fresh one, so reading the same file twice gives it two
      // different ids. A failure to generate it is an internal error, not a row error, since the
      // row is not at fault.
      auto fresh = crypto::uuid_v7();
      if (!fresh) {
        return make_unexpected(BackupError(BackupError::Kind::kInternal,
                                           std::string(::crypto::message(fresh.error()))));
      }
      id = *fresh;
    }
    BACKUP_TRY_ASSIGN(const auto date, optional_date_cell(row, "date"));
    if (!date) return make_unexpected(sheet_row_error(row, "date"));
    BACKUP_TRY_ASSIGN(auto reference, optional_text_cell(row, "reference"));
    BACKUP_TRY_ASSIGN(const auto amount, optional_amount_cell(row, "amount"));
    if (!amount) return make_unexpected(sheet_row_error(row, "amount"));
    BACKUP_TRY_ASSIGN(const auto kind, enum_cell<PaymentKind>(row, "kind", &parse_payment_kind));
    // A missing reference is stored as an empty text, while a missing kind stays unset.
    list.push_back(EntryPayment{id, *date, reference.value_or(""), *amount, kind});
  }
  return payments;
}

// Builds each procedure cell by cell, adds its acts and payments, then normalises and validates
// the whole. When several cells of a row are bad, the error names the first in reading order.
Expected<std::vector<BackupProcedure>, BackupError> read_procedure_rows(
    const std::vector<SheetRow>& rows, ActsByOwner& acts, PaymentsByProcedure& payments,
    const TextParts& parts, UtcTime default_time, CatalogBuilder& builder) {
  std::vector<BackupProcedure> procedures;
  procedures.reserve(rows.size());
  std::unordered_set<crypto::Uuid, IdHash> seen;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const crypto::Uuid id, record_id(row));
    // The id is checked before any other cell is read, so a repeated row is not validated, adds no
    // catalog items and takes no acts or payments: those belong to the first row with the id.
    if (!seen.insert(id).second) continue;
    EntryContent c;
    BACKUP_TRY_ASSIGN(const auto surgery_date, optional_date_cell(row, "surgery_date"));
    if (!surgery_date) return make_unexpected(sheet_row_error(row, "surgery_date"));
    c.surgery_date = *surgery_date;
    BACKUP_TRY_ASSIGN(c.last_name, long_text_cell(row, "patient_last_name", id, parts));
    BACKUP_TRY_ASSIGN(c.first_name, long_text_cell(row, "patient_first_name", id, parts));
    BACKUP_TRY_ASSIGN(c.birth_date, optional_date_cell(row, "patient_birth_date"));
    BACKUP_TRY_ASSIGN(c.sex, enum_cell<Sex>(row, "patient_sex", &parse_sex));
    BACKUP_TRY_ASSIGN(c.tags, item_list_cell(builder, row, "tags", CatalogKind::tag));
    BACKUP_TRY_ASSIGN(c.pathologies,
                      item_list_cell(builder, row, "pathologies", CatalogKind::pathology));
    BACKUP_TRY_ASSIGN(c.laterality, parse_laterality_cell(row));
    BACKUP_TRY_ASSIGN(c.surgery_types, surgery_cells(builder, row));
    BACKUP_TRY_ASSIGN(c.laboratory,
                      first_item_cell(builder, row, "laboratory", CatalogKind::laboratory));
    BACKUP_TRY_ASSIGN(const auto duration,
                      ranged_cell(row, "duration_minutes", 1, kMaxDurationMinutes));
    // The cast loses nothing: the range check above caps the value at 1440, far below the 65,535
    // the field can hold.
    if (duration) c.duration = static_cast<std::uint16_t>(*duration);
    BACKUP_TRY_ASSIGN(c.notes, long_text_cell(row, "notes", id, parts));
    if (auto found = acts.find(id); found != acts.end()) {
      c.acts = std::move(found->second);
      // The list was moved from, so its entry is removed. After the last row the map holds only
      // the acts whose owner matched no procedure read here.
      acts.erase(found);
    }
    BACKUP_TRY_ASSIGN(c.over_fee, optional_amount_cell(row, "over_fee"));
    BACKUP_TRY_ASSIGN(const auto beneficiary,
                      enum_cell<Beneficiary>(row, "beneficiary", &parse_beneficiary));
    // Unlike the other enumeration fields, this one has no unset state here: an empty cell means
    // the standard beneficiary.
    c.beneficiary = beneficiary.value_or(Beneficiary::standard);
    BACKUP_TRY_ASSIGN(c.emergency, flag_cell(row, "emergency"));
    BACKUP_TRY_ASSIGN(c.over_fee_reason,
                      enum_cell<OverFeeReason>(row, "over_fee_reason", &parse_over_fee_reason));
    BACKUP_TRY_ASSIGN(c.estimate_given, flag_cell(row, "estimate_given"));
    BACKUP_TRY_ASSIGN(const auto suggestions, text_lines_cell(row, "dismissed_suggestions"));
    c.dismissed_suggestions = normalize_act_codes(suggestions);
    if (auto found = payments.find(id); found != payments.end()) {
      c.payments = std::move(found->second);
      payments.erase(found);
    }
    BACKUP_TRY_ASSIGN(c.settled, flag_cell(row, "settled"));
    BACKUP_TRY_ASSIGN(c.adverse_event, flag_cell(row, "adverse_event"));
    BACKUP_TRY_ASSIGN(c.adverse_event_type, first_item_cell(builder, row, "adverse_event_type",
                                                            CatalogKind::adverseEventType));
    BACKUP_TRY_ASSIGN(c.adverse_event_severity,
                      enum_cell<AdverseEventSeverity>(row, "adverse_event_severity",
                                                      &parse_adverse_event_severity));
    BACKUP_TRY_ASSIGN(c.adverse_event_description,
                      long_text_cell(row, "adverse_event_description", id, parts));
    BACKUP_TRY_ASSIGN(c.post_op_outcome,
                      enum_cell<PostOpOutcome>(row, "post_op_outcome", &parse_post_op_outcome));
    BACKUP_TRY_ASSIGN(c.follow_up_notes, long_text_cell(row, "follow_up_notes", id, parts));
    BACKUP_TRY_ASSIGN(c.satisfaction,
                      enum_cell<Satisfaction>(row, "satisfaction", &parse_satisfaction));
    BACKUP_TRY_ASSIGN(const auto attention, text_lines_cell(row, "dismissed_attention"));
    for (const std::string& line : attention) {
      // A line that does not parse as an attention key is dropped and the row goes on, whereas an
      // unknown enumeration word refuses it.
      if (auto key = parse_attention_key(line)) c.dismissed_attention.push_back(std::move(*key));
    }
    // Normalised before validation, so that the check runs on the content that is kept and not on
    // the raw cells.
    c = normalize_procedure_input(std::move(c));
    if (auto valid = validate_entry_for_storage(c); !valid) {
      return make_unexpected(sheet_row_validation_error(row, valid.error()));
    }
    BACKUP_TRY_ASSIGN(const auto created, optional_timestamp_cell(row, "created_at"));
    BACKUP_TRY_ASSIGN(const auto updated, optional_timestamp_cell(row, "updated_at"));
    // The update time falls back to the creation time, and that to the default. A row with only a
    // creation time gets it for both; a row with neither gets the default twice.
    const UtcTime created_at = created.value_or(default_time);
    procedures.push_back(
        BackupProcedure{id, std::move(c), created_at, updated.value_or(created_at)});
  }
  return procedures;
}

// Follows the procedure reader, with a required name and fewer fields. The shared normaliser and
// validator work on EntryContent, so each template is converted to an entry and back, with
// kEpochDate filling in for the surgery date a template lacks.
Expected<std::vector<TemplateEntry>, BackupError> read_template_rows(
    const std::vector<SheetRow>& rows, ActsByOwner& acts, const TextParts& parts,
    UtcTime default_time, CatalogBuilder& builder) {
  std::vector<TemplateEntry> templates;
  templates.reserve(rows.size());
  std::unordered_set<crypto::Uuid, IdHash> seen;
  for (const SheetRow& row : rows) {
    BACKUP_TRY_ASSIGN(const crypto::Uuid id, record_id(row));
    if (!seen.insert(id).second) continue;
    BACKUP_TRY_ASSIGN(const auto name_text, long_text_cell(row, "name", id, parts));
    auto name = clean_text(name_text);
    // The name is the one text that is required: when cleaning yields no value, the row is
    // refused.
    if (!name) return make_unexpected(sheet_row_error(row, "name"));
    TemplateEntry t;
    BACKUP_TRY_ASSIGN(t.tags, item_list_cell(builder, row, "tags", CatalogKind::tag));
    BACKUP_TRY_ASSIGN(t.pathologies,
                      item_list_cell(builder, row, "pathologies", CatalogKind::pathology));
    BACKUP_TRY_ASSIGN(t.laterality, parse_laterality_cell(row));
    BACKUP_TRY_ASSIGN(t.surgery_types, surgery_cells(builder, row));
    BACKUP_TRY_ASSIGN(t.laboratory,
                      first_item_cell(builder, row, "laboratory", CatalogKind::laboratory));
    if (auto found = acts.find(id); found != acts.end()) {
      t.acts = std::move(found->second);
      // Taken out as for procedures, so a list of acts goes to one template only.
      acts.erase(found);
    }
    BACKUP_TRY_ASSIGN(t.over_fee, optional_amount_cell(row, "over_fee"));
    // Through the procedure normaliser, as a template saved from a procedure.
    const EntryContent normalised = normalize_procedure_input(entry_from_template(t, kEpochDate));
    // Rebuilt from the normalised entry; from here on `content` is the record and `t` only its raw
    // input.
    TemplateEntry content = template_from_entry(normalised);
    if (auto valid = validate_entry_for_storage(entry_from_template(content, kEpochDate)); !valid) {
      return make_unexpected(sheet_row_validation_error(row, valid.error()));
    }
    BACKUP_TRY_ASSIGN(const auto created, optional_timestamp_cell(row, "created_at"));
    // Id, name and creation time are set last, on the rebuilt template: `t` never held them, so
    // the round trip through an entry could not carry them.
    content.id = id;
    content.name = std::move(*name);
    content.created_at = created.value_or(default_time);
    templates.push_back(std::move(content));
  }
  return templates;
}

}  // namespace tavrel::core::procedure_log
