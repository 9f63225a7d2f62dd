/*
 * Turns an ordered snapshot into the bytes of a backup workbook in two stages: tables of typed
 * cells first, then rendered XLSX. Records become rows through small cell helpers, and references
 * between records resolve through one index of the snapshot's own catalog. Long names and notes
 * are split, and their further pieces collect in one shared list that becomes the last sheet. The
 * tables are measured against the import's bounds before rendering and the bytes against the
 * workbook limits after it, so a refused backup yields an error and no bytes.
 */
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"

#include <optional>
#include <string>
#include <utility>

#include "foundation/errors/file_not_written.h"
#include "modules/procedure_log/application/backup/backup_cell_texts.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_workbook_format.h"
#include "modules/procedure_log/application/backup/wiped_buffer.h"
#include "modules/procedure_log/application/export_tables/export_rendering.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/profile_setting_texts.h"
#include "modules/procedure_log/domain/stored_names.h"
#include "tavrel_shared/text/utf8.h"
#include "xlsx/sheet_limits.h"
#include "xlsx/workbook_limits.h"
#include "xlsx/workbook_reader.h"

namespace tavrel::core::procedure_log {
namespace {

namespace format = backup_format;
using Row = std::vector<ExportCell>;
using Rows = std::vector<Row>;

// Writes the name that stored_name gives the value, not its number, so the cell does not depend on
// the order of the enumerators.
template <typename E>
ExportCell enum_cell(const std::optional<E>& value) {
  if (!value) return cell::Empty{};
  return cell::Text{std::string(stored_name(*value))};
}

// Widens whatever integer type the field has to the cell's 64-bit one, so that an association code
// held in a std::uint8_t takes the same path as a duration.
template <typename N>
ExportCell integer_cell(const std::optional<N>& value) {
  if (!value) return cell::Empty{};
  return cell::Integer{static_cast<std::int64_t>(*value)};
}

// Takes whole cents: 12050 stands for 120.50. An absent amount gives an empty cell while 0 cents
// is written as an amount, so the two stay distinct.
ExportCell amount_cell(const std::optional<std::int64_t>& cents) {
  if (!cents) return cell::Empty{};
  return cell::Amount{*cents};
}

ExportCell references_cell(const CatalogIndex& catalogs, std::span<const crypto::Uuid> ids) {
  return text_cell(item_references_text(catalogs, ids));
}

// Passes a single reference through the list form as a span of one, so that both kinds of column
// share one text format. The span points at the optional's own value and is needed only during
// this call.
ExportCell reference_cell(const CatalogIndex& catalogs, const std::optional<crypto::Uuid>& id) {
  if (!id) return cell::Empty{};
  return references_cell(catalogs, std::span(&*id, 1));
}

// Joins the texts with a line feed between them and none at the end. The flag, rather than a test
// for an empty `joined`, places the separators, so that an empty first text still keeps its own
// line.
template <typename Texts>
ExportCell lines_cell(const Texts& texts) {
  std::string joined;
  bool first = true;
  for (const auto& text : texts) {
    if (!first) joined += '\n';
    joined += text;
    first = false;
  }
  return text_cell(joined);
}

Row setting_row(std::string_view key, ExportCell value) {
  return {cell::Text{std::string(key)}, std::move(value)};
}

// The chapter ids in ascending order, one space apart, within one cell: an id
// that would take the text past 32,767 characters ends the list.
std::string favorite_chapters_text(const std::set<std::uint32_t>& chapters) {
  std::string text;
  for (std::uint32_t chapter : chapters) {
    const std::string digits = std::to_string(chapter);
    // The 1 held back is for the space: after 32,760 characters a six-digit id gives 32,766,
    // passes and fills the cell to exactly 32,767, while a seven-digit id ends the list. Digits
    // and spaces take one byte each, so size() counts characters here.
    if (text.size() + digits.size() > xlsx::kMaxCellChars - 1) break;
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

// The first three rows are written for each snapshot, the others only when there is a value to
// keep. The import looks rows up by key, so a missing row reads as a setting that is not set.
Rows backup_rows(const BackupSnapshot& snapshot) {
  Rows rows;
  rows.push_back(setting_row(format::kFormatKey, cell::Text{std::string(format::kFormatName)}));
  rows.push_back(setting_row(format::kVersionKey, cell::Integer{format::kFormatVersion}));
  rows.push_back(
      setting_row(format::kCreatedAtKey, cell::Text{format_timestamp(snapshot.created_at)}));
  if (snapshot.billing_profile) {
    rows.push_back(setting_row(format::kBillingProfileKey,
                               cell::Text{billing_profile_code(*snapshot.billing_profile)}));
  }
  if (snapshot.engagement) {
    rows.push_back(setting_row(format::kEngagementKey,
                               cell::Text{format_engagement_schedule(*snapshot.engagement)}));
  }
  if (snapshot.redevance) {
    rows.push_back(setting_row(format::kRedevanceKey,
                               cell::Text{format_redevance_schedule(*snapshot.redevance)}));
  }
  // A delay of 15 writes no row, and read_settings then leaves the delay unset; 30 writes a row
  // with 30, and 0 a row with 0.
  if (snapshot.payment_delay_days != format::kDefaultPaymentDelayDays) {
    rows.push_back(
        setting_row(format::kPaymentDelayKey, cell::Integer{snapshot.payment_delay_days}));
  }
  if (!snapshot.favorite_chapters.empty()) {
    rows.push_back(setting_row(format::kFavoriteChaptersKey,
                               text_cell(favorite_chapters_text(snapshot.favorite_chapters))));
  }
  return rows;
}

// Writes one row per item, with its cells in the order of kCatalogColumns. An item may refer to
// acts listed further down, so the index has to cover the whole catalog before the first row is
// built.
Rows catalog_rows(const BackupSnapshot& snapshot, const CatalogIndex& catalogs) {
  Rows rows;
  rows.reserve(snapshot.catalog.size());
  for (const CatalogEntry& item : snapshot.catalog) {
    rows.push_back({cell::Text{item.id.to_string()},
                    cell::Text{std::string(stored_name(item.kind))}, text_cell(item.label),
                    text_cell(item.code), cell::Boolean{item.archived},
                    references_cell(catalogs, item.act_ids), enum_cell(item.color),
                    cell::Text{format_timestamp(item.created_at)}});
  }
  return rows;
}

// Builds a row whose cells must match kProcedureColumns one for one, since only its position ties
// a cell to its column: a new column needs its push at the same index. Long texts also add rows to
// `parts`, filed under the procedure's id and the column's name.
Row procedure_row(const SnapshotProcedure& procedure, const CatalogIndex& catalogs,
                  TextPartRows& parts) {
  const ProcedureEntry& entry = procedure.entry;
  const EntryContent& c = entry.content;
  const auto split = [&](std::string_view field, std::string_view text) {
    return text_cell(split_text_cell(parts, entry.id, field, text));
  };
  // One call yields both texts from the same list, so that the types and sides columns describe
  // the same entries.
  auto [types, sides] = surgery_type_texts(catalogs, c.surgery_types);
  std::vector<std::string> attention;
  attention.reserve(c.dismissed_attention.size());
  for (const AttentionKey& key : c.dismissed_attention) {
    attention.push_back(attention_key_text(key));
  }
  // In column order, so that the long texts meet "text_parts" in that order.
  Row row;
  row.reserve(format::kProcedureColumns.size());
  row.push_back(cell::Text{entry.id.to_string()});
  row.push_back(text_cell(format_optional_date(procedure.surgery_date)));
  // Index 2 is "patient_last_name". This index and 3, 20, 24 and 26 below must move with their
  // columns, or the further pieces of a text would be filed under another field.
  row.push_back(split(format::kProcedureColumns[2], c.last_name));
  row.push_back(split(format::kProcedureColumns[3], c.first_name));
  row.push_back(text_cell(format_optional_date(c.birth_date)));
  row.push_back(enum_cell(c.sex));
  row.push_back(references_cell(catalogs, c.tags));
  row.push_back(references_cell(catalogs, c.pathologies));
  row.push_back(enum_cell(c.laterality));
  row.push_back(text_cell(types));
  row.push_back(text_cell(sides));
  row.push_back(reference_cell(catalogs, c.laboratory));
  row.push_back(integer_cell(c.duration));
  row.push_back(amount_cell(c.over_fee));
  row.push_back(cell::Text{std::string(stored_name(c.beneficiary))});
  row.push_back(cell::Boolean{c.emergency});
  row.push_back(enum_cell(c.over_fee_reason));
  row.push_back(cell::Boolean{c.estimate_given});
  row.push_back(cell::Boolean{c.settled});
  row.push_back(lines_cell(c.dismissed_suggestions));
  row.push_back(split(format::kProcedureColumns[20], c.notes));
  row.push_back(cell::Boolean{c.adverse_event});
  row.push_back(reference_cell(catalogs, c.adverse_event_type));
  row.push_back(enum_cell(c.adverse_event_severity));
  row.push_back(split(format::kProcedureColumns[24], c.adverse_event_description));
  row.push_back(enum_cell(c.post_op_outcome));
  row.push_back(split(format::kProcedureColumns[26], c.follow_up_notes));
  row.push_back(enum_cell(c.satisfaction));
  row.push_back(lines_cell(attention));
  row.push_back(cell::Text{format_timestamp(entry.created_at)});
  row.push_back(cell::Text{format_timestamp(entry.updated_at)});
  return row;
}

// The act rows of one owner; acts whose codification item is missing take
// no position.
void append_act_rows(Rows& rows, const crypto::Uuid& owner, std::span<const EntryAct> acts,
                     const CatalogIndex& catalogs) {
  // Counts rows written, not acts read: of three acts whose second has no codification item, the
  // first takes position 1 and the third position 2.
  std::int64_t position = 0;
  for (const EntryAct& act : acts) {
    const auto found = catalogs.find(act.codification_id);
    if (found == catalogs.end()) continue;
    const CatalogEntry& item = found->second;
    std::optional<std::uint8_t> association;
    if (act.association) association = association_stored_code(*act.association);
    rows.push_back({cell::Text{owner.to_string()}, cell::Integer{++position},
                    text_cell(display_key(item)), text_cell(item.label), integer_cell(act.activity),
                    integer_cell(act.phase), text_cell(modifier_text(act.modifiers)),
                    integer_cell(association), enum_cell(act.side)});
  }
}

// Flattens the payments of all procedures into one list, in the snapshot's order. The procedure id
// that leads each row is what ties a payment to its owner; a procedure without payments adds no
// row.
Rows payment_rows(const BackupSnapshot& snapshot) {
  Rows rows;
  for (const SnapshotProcedure& procedure : snapshot.procedures) {
    for (const EntryPayment& payment : procedure.entry.content.payments) {
      rows.push_back({cell::Text{procedure.entry.id.to_string()},
                      cell::Text{payment.id.to_string()},
                      text_cell(format_optional_date(payment.date)), text_cell(payment.reference),
                      cell::Amount{payment.amount_cents}, enum_cell(payment.kind)});
    }
  }
  return rows;
}

// Follows the scheme of procedure_row with the columns of kTemplateColumns. Only the name can be
// split, and its pieces are filed under kTemplateNameField.
Row template_row(const TemplateEntry& entry, const CatalogIndex& catalogs, TextPartRows& parts) {
  auto [types, sides] = surgery_type_texts(catalogs, entry.surgery_types);
  return {cell::Text{entry.id.to_string()},
          text_cell(split_text_cell(parts, entry.id, format::kTemplateNameField, entry.name)),
          references_cell(catalogs, entry.tags),
          references_cell(catalogs, entry.pathologies),
          enum_cell(entry.laterality),
          text_cell(types),
          text_cell(sides),
          reference_cell(catalogs, entry.laboratory),
          amount_cell(entry.over_fee),
          cell::Text{format_timestamp(entry.created_at)}};
}

// Counts one for each sequence that next_utf8 steps over, so the result can be lower than the size
// in bytes: "é" takes two bytes and counts as one character.
std::size_t text_chars(std::string_view text) {
  std::size_t chars = 0;
  while (!text.empty()) {
    text.remove_prefix(text::next_utf8(text).length);
    ++chars;
  }
  return chars;
}

// The first text cell the renderer would cut, described for the failure.
std::optional<std::string> overlong_text_cell(const std::vector<ExportTable>& tables) {
  for (const ExportTable& table : tables) {
    // `r` counts data rows from 0, so the first one is reported as row 2.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const Row& row = table.rows[r];
      for (std::size_t c = 0; c < row.size(); ++c) {
        const auto* text = std::get_if<cell::Text>(&row[c]);
        // A text of at most 32,767 bytes has at most as many characters.
        if (text == nullptr || text->value.size() <= xlsx::kMaxCellChars ||
            text_chars(text->value) <= xlsx::kMaxCellChars) {
          continue;
        }
        // A row wider than its table's header has no name for the extra cells; the message then
        // leaves the column blank.
        const std::string column = c < table.columns.size() ? table.columns[c] : "";
        // Row 1 of the sheet is its header.
        return "sheet " + table.title + ", row " + std::to_string(r + 2) + ", column " + column +
               ": the text is longer than " + std::to_string(xlsx::kMaxCellChars) + " characters";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// Copies the names into strings of its own and takes over the rows, so that the table does not
// depend on the caller's arrays.
ExportTable make_export_table(std::string_view name, std::span<const std::string_view> columns,
                              std::vector<std::vector<ExportCell>> rows) {
  ExportTable table;
  table.title = std::string(name);
  table.columns.assign(columns.begin(), columns.end());
  table.rows = std::move(rows);
  table.autofilter = true;
  return table;
}

// Each refusal of assemble_backup_workbook goes through here, so they share one kind and one
// prefix and differ only in the description.
BackupError export_write_error(std::string_view description) {
  return BackupError(BackupError::Kind::kInternal,
                     std::string(kFileNotWrittenPrefix) + std::string(description));
}

// "<sheet>: too many rows" for the first table past its sheet's row cap, or
// the table whose rows take the tables together past the import's budget;
// "<sheet>: " and the reader's text of a workbook that holds too much for
// the table whose texts do. Counts every row and every text, so that it
// refuses whatever the import's count would.
std::optional<std::string> table_past_the_import_bounds(const std::vector<ExportTable>& tables) {
  // The caps of single sheets get a pass of their own before the shared budget, so that a sheet
  // too long by itself is the one named, even if the budget would run out in an earlier sheet.
  for (const ExportTable& table : tables) {
    if (table.rows.size() > max_sheet_rows(table.title)) {
      return table.title + ": " + std::string(kTooManyRowsText);
    }
  }
  // One budget serves all tables, as it does in read_backup_workbook. Each row takes from it, then
  // each text takes its size in bytes, not characters; cells of other types take nothing.
  BackupBudget budget;
  for (const ExportTable& table : tables) {
    for (const Row& row : table.rows) {
      if (!budget.take_row()) return table.title + ": " + std::string(kTooManyRowsText);
      for (const ExportCell& value : row) {
        const auto* text = std::get_if<cell::Text>(&value);
        if (text != nullptr && !budget.take_text(text->value.size())) {
          return table.title + ": " +
                 std::string(xlsx::read_failure_message(xlsx::ReadFailure::kTooLarge));
        }
      }
    }
  }
  return std::nullopt;
}

// Builds the rows of all procedures and templates before adding a sheet, because `parts` is
// complete only after the last template. Procedures come first, so their pieces precede those of
// the templates. Act rows collect in two lists, one for each kind of owner, as each has its own
// sheet.
std::vector<ExportTable> backup_workbook_tables(const BackupSnapshot& snapshot) {
  // Built from the snapshot and not from the stores, so that references resolve against exactly
  // the items the catalog sheet lists.
  const CatalogIndex catalogs = index_catalog_items(snapshot.catalog);
  TextPartRows parts;
  Rows procedures;
  Rows procedure_acts;
  procedures.reserve(snapshot.procedures.size());
  for (const SnapshotProcedure& procedure : snapshot.procedures) {
    procedures.push_back(procedure_row(procedure, catalogs, parts));
    append_act_rows(procedure_acts, procedure.entry.id, procedure.entry.content.acts, catalogs);
  }
  Rows templates;
  Rows template_acts;
  templates.reserve(snapshot.templates.size());
  for (const TemplateEntry& entry : snapshot.templates) {
    templates.push_back(template_row(entry, catalogs, parts));
    append_act_rows(template_acts, entry.id, entry.acts, catalogs);
  }

  std::vector<ExportTable> tables;
  tables.push_back(
      make_export_table(format::kBackupSheet, format::kBackupColumns, backup_rows(snapshot)));
  // make_export_table has turned the filter on; the settings sheet is the one table that goes
  // without.
  tables.back().autofilter = false;
  tables.push_back(make_export_table(format::kCatalogSheet, format::kCatalogColumns,
                                     catalog_rows(snapshot, catalogs)));
  tables.push_back(make_export_table(format::kProceduresSheet, format::kProcedureColumns,
                                     std::move(procedures)));
  tables.push_back(make_export_table(format::kProcedureActsSheet, format::kProcedureActColumns,
                                     std::move(procedure_acts)));
  tables.push_back(make_export_table(format::kProcedurePaymentsSheet, format::kPaymentColumns,
                                     payment_rows(snapshot)));
  tables.push_back(
      make_export_table(format::kTemplatesSheet, format::kTemplateColumns, std::move(templates)));
  tables.push_back(make_export_table(format::kTemplateActsSheet, format::kTemplateActColumns,
                                     std::move(template_acts)));
  // Without a split text the sheet is left out altogether, which the import accepts because it
  // reads this sheet as optional.
  if (!parts.empty()) {
    tables.push_back(
        make_export_table(format::kTextPartsSheet, format::kTextPartColumns, std::move(parts)));
  }
  return tables;
}

// Goes from tables to bytes in steps that can each end the call with an error. The last one,
// check_workbook_limits, is the same check that read_backup_workbook starts with, so a file it
// would turn away there is already refused here.
Expected<Bytes, BackupError> assemble_backup_workbook(BackupSnapshot snapshot) {
  std::vector<ExportTable> tables = backup_workbook_tables(snapshot);
  // The tables hold their own texts by now, so the snapshot's records are dropped before rendering
  // rather than kept in memory beside the rendered bytes.
  snapshot = BackupSnapshot{};
  // A backup the import would refuse is not made.
  if (auto crowded = table_past_the_import_bounds(tables)) {
    return make_unexpected(export_write_error(*crowded));
  }
  // Has to come before rendering: the renderer would cut the text, and the bytes would no longer
  // show that something is missing.
  if (auto overlong = overlong_text_cell(tables)) {
    return make_unexpected(export_write_error(*overlong));
  }
  auto rendered = render_export_tables(tables, true, "", format::kUnusedDateFormat);
  // Stands before the error check so that the tables are emptied whether rendering worked or not.
  tables.clear();
  if (!rendered) return make_unexpected(export_write_error(rendered.error()));
  Bytes bytes = std::move(*rendered);
  // A refused workbook still holds the patients' data, so its bytes are wiped before the error
  // returns; on success that duty passes to the caller.
  if (auto checked = xlsx::check_workbook_limits(bytes); !checked) {
    wipe_buffer(bytes);
    return make_unexpected(export_write_error(xlsx::limits_failure_text(checked.error())));
  }
  return bytes;
}

}  // namespace tavrel::core::procedure_log
