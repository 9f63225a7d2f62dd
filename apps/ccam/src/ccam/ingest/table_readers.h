// Readers of the archive tables of chapters, incompatibilities, associations,
// activity modifiers, base prices and labels, and the column readers they
// share with the assembly. Every reader follows the table-reader pattern
// (table_reading.h) and returns its rows in file order, unsorted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ccam/domain/codes.h"
#include "ccam/domain/date.h"
#include "ccam/domain/nomenclature.h"
#include "ccam/ingest/dbf_table.h"
#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

// An act code followed by an activity code, read from one column.
struct ActivityKey {
  ActCode act;
  ActivityCode activity;
  friend bool operator==(const ActivityKey&, const ActivityKey&) = default;
  friend auto operator<=>(const ActivityKey&, const ActivityKey&) = default;
};

// (act, activity, modification date of an activity version).
struct ActivityVersionKey {
  ActCode act;
  ActivityCode activity;
  Date modified;
  friend bool operator==(const ActivityVersionKey&, const ActivityVersionKey&) = default;
};

// (act, activity, phase, modification date of a phase version).
struct PhaseVersionKey {
  ActCode act;
  ActivityCode activity;
  PhaseCode phase;
  Date modified;
  friend bool operator==(const PhaseVersionKey&, const PhaseVersionKey&) = default;
};

struct JoinKeyHash {
  std::size_t operator()(const ActivityVersionKey& k) const;
  std::size_t operator()(const PhaseVersionKey& k) const;
};

// The assembly's join maps: key to the `modified` date of the act version
// the activity or phase belongs to. The readers only test membership.
using ActivityIndex = std::unordered_map<ActivityVersionKey, Date, JoinKeyHash>;
using PhaseIndex = std::unordered_map<PhaseVersionKey, Date, JoinKeyHash>;

struct IncompatibilityRow {
  ActCode act;
  ActCode incompatible_act;
};

struct ChapterRow {
  std::string label;
  std::uint32_t code = 0;
  std::uint32_t rank = 0;
  std::uint32_t parent_code = 0;  // 0: no parent
};

struct AssociationRow {
  ActivityKey activity;
  Date version_date;
  ActivityKey associated;
};

struct ActivityModifierRow {
  ActivityKey activity;
  Date version_date;
  ModifierCode modifier;
};

struct BasePriceRow {
  ActivityKey activity;
  PhaseCode phase;
  Date version_date;
  std::uint16_t grid = 0;
  std::int64_t amount_cents = 0;
};

struct CodeLabelRow {
  std::string key;
  std::string label;
};

// ------------------------------------------------------------ table readers

tavrel::Expected<std::vector<IncompatibilityRow>, IngestError> read_incompatibilities(
    TableSource& source);
tavrel::Expected<std::vector<ChapterRow>, IngestError> read_chapters(TableSource& source);
// Records whose (AA_CODE1, DT_MODIF1) is not in `index` are skipped.
tavrel::Expected<std::vector<AssociationRow>, IngestError> read_associations(
    TableSource& source, const ActivityIndex& index);
// Records whose (AA_CODE, AADT_MODIF) is not in `index` are skipped.
tavrel::Expected<std::vector<ActivityModifierRow>, IngestError> read_activity_modifiers(
    TableSource& source, const ActivityIndex& index);
// Records whose (activity, phase, APDT_MODIF) is not in `index` are skipped.
tavrel::Expected<std::vector<BasePriceRow>, IngestError> read_base_prices(TableSource& source,
                                                                          const PhaseIndex& index);
// The key column's text and LIBELLE of every live record.
tavrel::Expected<std::vector<CodeLabelRow>, IngestError> read_code_label_table(
    TableSource& source, std::string_view table, std::string_view key_column);
// R_TB23, R_CONTEXT_PS, R_CONTEXT_BN, R_ACTIVITE and R_PHASE into the label
// tables (modifier_labels left empty); of two rows of one key the later wins.
tavrel::Expected<LabelTables, IngestError> read_reference_labels(TableSource& source);

// ----------------------------------------------------------- column readers
// Each reads the field's trimmed text; a refusal is invalid_dbf_value.

tavrel::Expected<ActCode, IngestError> act_code_field(const DbfRecord& r, const DbfColumn& c);
tavrel::Expected<PhaseCode, IngestError> phase_code_field(const DbfRecord& r, const DbfColumn& c);
// Digits with an optional leading '+', at most 4294967295.
tavrel::Expected<std::uint32_t, IngestError> u32_field(const DbfRecord& r, const DbfColumn& c);
// As u32_field; the empty text gives none.
tavrel::Expected<std::optional<std::uint32_t>, IngestError> optional_u32_field(const DbfRecord& r,
                                                                               const DbfColumn& c);
// Digits with an optional leading '+', at most 255; empty and 0 give none.
tavrel::Expected<std::optional<std::uint8_t>, IngestError> optional_count_field(const DbfRecord& r,
                                                                                const DbfColumn& c);
// Exactly "N" (false) or "O" (true); the error always names R_ACTE.
tavrel::Expected<bool, IngestError> entente_field(const DbfRecord& r, const DbfColumn& c);

// The act code (first seven bytes) and activity (the rest) of `text`;
// kInvalidValue (table, column, text) on any failure.
tavrel::Expected<ActivityKey, IngestError> parse_activity_key(std::string_view text,
                                                              std::string_view table,
                                                              std::string_view column);

// The columns of the long label: NOM_LONG and every later-or-earlier column
// whose stored name begins with NOM_LONG's stored name, in descriptor order.
tavrel::Expected<std::vector<DbfColumn>, IngestError> column_group(const DbfTable& table);

// An unsigned decimal of digits with an optional leading '+' up to `max`;
// none for any other text (empty, a sign alone, '-', other characters).
std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max);

}  // namespace ccam::ingest
