/*
 * Turns the records of the archive's dBase tables into typed rows and label maps. Each row reader
 * gives read_table_rows a list of column names and a lambda, in which c[i] is the column of the
 * i-th name. The lambda builds its row from the column readers here, and its first refusal ends
 * the whole read. The readers of associations, activity modifiers and base prices need an index
 * filled beforehand, since they drop records whose version it does not hold. read_reference_labels
 * goes one step further and parses the text keys of five label tables into maps.
 */
#include "ccam/ingest/table_readers.h"

#include "ccam/ingest/table_reading.h"
#include "ccam/ingest/try_assign.h"

namespace ccam::ingest {
namespace {

// What a row lambda returns has three outcomes: a row to keep, an empty optional to skip the
// record, or an error that ends the read.
template <class T>
using Row = tavrel::Expected<std::optional<T>, IngestError>;

// Whether byte `i` of `text` begins a UTF-8 character (is no continuation
// byte).
bool starts_character(std::string_view text, std::size_t i) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for them
  // alone. In the two bytes C3 A9 the first gives 0xC0 and passes, the second gives 0x80 and does
  // not. A position at or past the end counts as no start.
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
}

std::size_t mix(std::size_t h, std::size_t v) {
  // The shifts apply to h only, so the order in which parts are mixed in affects the result.
  // Overflow wraps, as the type is unsigned.
  return h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
}

std::size_t hash_code(const ActCode& code) {
  std::size_t h = 0;
  // Going through unsigned char keeps the hash the same whether or not plain char is signed. The
  // bytes 'A', 'B' give 65 * 131 + 66 = 8581.
  for (char c : code.bytes()) h = h * 131 + static_cast<unsigned char>(c);
  return h;
}

tavrel::Expected<std::uint16_t, IngestError> u16_field(const DbfRecord& r, const DbfColumn& c) {
  // The bound of 65535 makes the narrowing below lossless: "65536" is refused instead of becoming
  // 0. Empty text is refused too.
  const auto v = parse_unsigned(dbf_text_field(r, c), 65535);
  if (!v) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  return static_cast<std::uint16_t>(*v);
}

}  // namespace

// Covers the same three fields as the key's operator==. Equal keys must hash equally, so a field
// left out of the comparison must also be left out here.
std::size_t JoinKeyHash::operator()(const ActivityVersionKey& k) const {
  return mix(mix(hash_code(k.act), k.activity.value()), date_number(k.modified));
}

std::size_t JoinKeyHash::operator()(const PhaseVersionKey& k) const {
  return mix(mix(mix(hash_code(k.act), k.activity.value()), k.phase.value()),
             date_number(k.modified));
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text, std::uint64_t max) {
  // Only one sign is taken off, so "++1" fails at its second '+'. Leading zeros are accepted:
  // "007" gives 7.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests value * 10 + d > max without computing it, so the value cannot overflow. With max 255,
    // "256" reaches value 25 and d 6, and 25 > (255 - 6) / 10 = 24 refuses it; "255" passes, as
    // (255 - 5) / 10 is 25. max must be at least 9, or max - d could wrap.
    if (value > (max - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

tavrel::Expected<ActCode, IngestError> act_code_field(const DbfRecord& r, const DbfColumn& c) {
  auto code = parse_act_code(dbf_text_field(r, c));
  if (!code) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  return *code;
}

tavrel::Expected<PhaseCode, IngestError> phase_code_field(const DbfRecord& r, const DbfColumn& c) {
  auto code = parse_phase_code(dbf_text_field(r, c));
  if (!code) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  return *code;
}

tavrel::Expected<std::uint32_t, IngestError> u32_field(const DbfRecord& r, const DbfColumn& c) {
  const auto v = parse_unsigned(dbf_text_field(r, c), 0xFFFFFFFFULL);
  if (!v) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  return static_cast<std::uint32_t>(*v);
}

tavrel::Expected<std::optional<std::uint32_t>, IngestError> optional_u32_field(const DbfRecord& r,
                                                                               const DbfColumn& c) {
  const std::string text = dbf_text_field(r, c);
  // Tested before parsing because parse_unsigned refuses empty text. A lone "+" is not empty and
  // stays an error.
  if (text.empty()) return std::optional<std::uint32_t>();
  const auto v = parse_unsigned(text, 0xFFFFFFFFULL);
  if (!v) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  return std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v));
}

tavrel::Expected<std::optional<std::uint8_t>, IngestError> optional_count_field(
    const DbfRecord& r, const DbfColumn& c) {
  const std::string text = dbf_text_field(r, c);
  if (text.empty()) return std::optional<std::uint8_t>();
  const auto v = parse_unsigned(text, 255);
  if (!v) return tavrel::make_unexpected(invalid_dbf_value(r, c));
  // Zero becomes none only after it has parsed, so "0", "000" and empty text look the same to the
  // caller, while "256" or "x" is still an error.
  if (*v == 0) return std::optional<std::uint8_t>();
  return std::optional<std::uint8_t>(static_cast<std::uint8_t>(*v));
}

tavrel::Expected<bool, IngestError> entente_field(const DbfRecord& r, const DbfColumn& c) {
  const std::string text = dbf_text_field(r, c);
  // There is no default: empty text and lowercase letters are refused like any other value.
  if (text == "N") return false;
  if (text == "O") return true;
  return tavrel::make_unexpected(IngestError::invalid_value("R_ACTE", c.name, text));
}

tavrel::Expected<ActivityKey, IngestError> parse_activity_key(std::string_view text,
                                                              std::string_view table,
                                                              std::string_view column) {
  // The error carries the whole text, whichever half was refused.
  auto fail = [&] {
    return tavrel::make_unexpected(
        IngestError::invalid_value(std::string(table), std::string(column), std::string(text)));
  };
  // Seven bytes of act code need at least one byte of activity after them. The cut must also fall
  // between characters, or a multi-byte character would be split across the two codes. "ABCD0011"
  // is cut into "ABCD001" and "1".
  if (text.size() < 8 || !starts_character(text, 7)) return fail();
  auto act = parse_act_code(text.substr(0, 7));
  if (!act) return fail();
  auto activity = parse_activity_code(text.substr(7));
  if (!activity) return fail();
  return ActivityKey{*act, *activity};
}

tavrel::Expected<std::vector<DbfColumn>, IngestError> column_group(const DbfTable& table) {
  auto base = dbf_column(table, "NOM_LONG");
  if (!base) return tavrel::make_unexpected(std::move(base).error());
  std::vector<DbfColumn> group;
  for (const auto& c : table.columns()) {
    // Compares with the name as stored in the table, not with the literal looked up above. The
    // base column matches itself, so a successful result holds at least one column.
    if (c.name.starts_with(base->name)) group.push_back(c);
  }
  return group;
}

tavrel::Expected<std::vector<IncompatibilityRow>, IngestError> read_incompatibilities(
    TableSource& source) {
  return read_table_rows<IncompatibilityRow>(
      source, "R_INCOMPATIBILITES", {"ACTE_COD1", "ACTE_COD2"},
      [](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<IncompatibilityRow> {
        // The macro returns from the lambda, not from the reader; read_table_rows then passes the
        // error on. Pairs are kept as they stand in the file, with no mirrored pair added and no
        // duplicate removed.
        CCAM_INGEST_TRY_ASSIGN(first, act_code_field(r, c[0]));
        CCAM_INGEST_TRY_ASSIGN(second, act_code_field(r, c[1]));
        return std::optional<IncompatibilityRow>(IncompatibilityRow{first, second});
      });
}

tavrel::Expected<std::vector<ChapterRow>, IngestError> read_chapters(TableSource& source) {
  return read_table_rows<ChapterRow>(
      source, "R_MENU", {"COD_MENU", "RANG", "LIBELLE", "COD_PERE"},
      [](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<ChapterRow> {
        CCAM_INGEST_TRY_ASSIGN(code, u32_field(r, c[0]));
        CCAM_INGEST_TRY_ASSIGN(rank, u32_field(r, c[1]));
        std::string label = dbf_text_field(r, c[2]);
        CCAM_INGEST_TRY_ASSIGN(parent, optional_u32_field(r, c[3]));
        // An empty COD_PERE and an explicit 0 both end up as parent 0. Code and rank have no such
        // fallback, so an empty one fails the read.
        return std::optional<ChapterRow>(
            ChapterRow{std::move(label), code, rank, parent.value_or(0)});
      });
}

tavrel::Expected<std::vector<AssociationRow>, IngestError> read_associations(
    TableSource& source, const ActivityIndex& index) {
  return read_table_rows<AssociationRow>(
      source, "R_ASSOCIATIONS", {"AA_CODE1", "DT_MODIF1", "AA_CODE2", "REGLE_COD"},
      [&](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<AssociationRow> {
        CCAM_INGEST_TRY_ASSIGN(activity,
                               parse_activity_key(dbf_text_field(r, c[0]), r.table, c[0].name));
        CCAM_INGEST_TRY_ASSIGN(date, read_required_dbf_date(r, c[1]));
        // This test comes before the rule and the second code are looked at, so a record of an
        // unindexed version is skipped whatever those hold. A malformed first key or date still
        // fails, since the lookup needs both.
        if (!index.contains(ActivityVersionKey{activity.act, activity.activity, date})) {
          return std::optional<AssociationRow>();
        }
        // An exact text comparison: "06" is refused, and one record with another rule ends the
        // whole read.
        if (dbf_text_field(r, c[3]) != "6")
          return tavrel::make_unexpected(invalid_dbf_value(r, c[3]));
        CCAM_INGEST_TRY_ASSIGN(associated,
                               parse_activity_key(dbf_text_field(r, c[2]), r.table, c[2].name));
        return std::optional<AssociationRow>(AssociationRow{activity, date, associated});
      });
}

tavrel::Expected<std::vector<ActivityModifierRow>, IngestError> read_activity_modifiers(
    TableSource& source, const ActivityIndex& index) {
  return read_table_rows<ActivityModifierRow>(
      source, "R_ACTIVITE_MODIFICATEUR", {"AA_CODE", "AADT_MODIF", "MODIFI_COD"},
      [&](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<ActivityModifierRow> {
        CCAM_INGEST_TRY_ASSIGN(activity,
                               parse_activity_key(dbf_text_field(r, c[0]), r.table, c[0].name));
        CCAM_INGEST_TRY_ASSIGN(date, read_required_dbf_date(r, c[1]));
        // Skipping comes before the modifier is parsed, so a malformed modifier is an error only
        // on a version that is in the index.
        if (!index.contains(ActivityVersionKey{activity.act, activity.activity, date})) {
          return std::optional<ActivityModifierRow>();
        }
        auto modifier = parse_modifier_code(dbf_text_field(r, c[2]));
        if (!modifier) return tavrel::make_unexpected(invalid_dbf_value(r, c[2]));
        return std::optional<ActivityModifierRow>(ActivityModifierRow{activity, date, *modifier});
      });
}

tavrel::Expected<std::vector<BasePriceRow>, IngestError> read_base_prices(TableSource& source,
                                                                          const PhaseIndex& index) {
  return read_table_rows<BasePriceRow>(
      source, "R_PU_BASE", {"AAP_COD", "APDT_MODIF", "GRILLE_COD", "PU_BASE"},
      [&](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<BasePriceRow> {
        const std::string text = dbf_text_field(r, c[0]);
        // Seven bytes of act, one of activity and at least one of phase, with the phase starting
        // on a character boundary. "ABCD00110" is cut into "ABCD001", "1" and "0".
        const bool split = text.size() >= 9 && starts_character(text, 8);
        CCAM_INGEST_TRY_ASSIGN(
            activity, parse_activity_key(split ? std::string_view(text).substr(0, 8) : text,
                                         r.table, c[0].name));
        // An eight-byte text can pass as an activity key yet has no phase, so it is refused here.
        if (!split) return tavrel::make_unexpected(invalid_dbf_value(r, c[0]));
        auto phase = parse_phase_code(std::string_view(text).substr(8));
        if (!phase) return tavrel::make_unexpected(invalid_dbf_value(r, c[0]));
        CCAM_INGEST_TRY_ASSIGN(date, read_required_dbf_date(r, c[1]));
        // Grid and amount are read only for indexed versions; a bad price on a skipped record does
        // not fail the import of the table.
        if (!index.contains(PhaseVersionKey{activity.act, activity.activity, *phase, date})) {
          return std::optional<BasePriceRow>();
        }
        CCAM_INGEST_TRY_ASSIGN(grid, u16_field(r, c[2]));
        const std::string amount_text = dbf_text_field(r, c[3]);
        // Empty text is turned into a refusal here and does not reach parse_dbf_decimal, so a
        // missing price is an error and not an amount of 0.
        const auto amount = amount_text.empty() ? std::nullopt : parse_dbf_decimal(amount_text, 2);
        if (!amount) return tavrel::make_unexpected(invalid_dbf_value(r, c[3]));
        return std::optional<BasePriceRow>(BasePriceRow{activity, *phase, date, grid, *amount});
      });
}

tavrel::Expected<std::vector<CodeLabelRow>, IngestError> read_code_label_table(
    TableSource& source, std::string_view table, std::string_view key_column) {
  return read_table_rows<CodeLabelRow>(
      source, table, {key_column, "LIBELLE"},
      [](const DbfRecord& r, const std::vector<DbfColumn>& c) -> Row<CodeLabelRow> {
        // The key stays text because the callers parse it into different types.
        return std::optional<CodeLabelRow>(
            CodeLabelRow{dbf_text_field(r, c[0]), dbf_text_field(r, c[1])});
      });
}

tavrel::Expected<LabelTables, IngestError> read_reference_labels(TableSource& source) {
  LabelTables labels;
  auto invalid = [](std::string_view table, std::string_view column, const std::string& key) {
    return tavrel::make_unexpected(
        IngestError::invalid_value(std::string(table), std::string(column), key));
  };
  struct U16Table {
    const char* table;
    const char* column;
    std::map<std::uint16_t, SharedText>* map;
  };
  // The pointers lead into the local `labels`, which must stay in place until the loop below is
  // done.
  const U16Table u16_tables[] = {
      {"R_TB23", "COD_GRILLE", &labels.grid_labels},
      {"R_CONTEXT_PS", "COD_CONTXT", &labels.practitioner_context_labels},
      {"R_CONTEXT_BN", "COD_CONTXT", &labels.beneficiary_context_labels},
  };
  for (const auto& t : u16_tables) {
    CCAM_INGEST_TRY_ASSIGN(rows, read_code_label_table(source, t.table, t.column));
    for (const auto& row : rows) {
      const auto key = parse_unsigned(row.key, 65535);
      if (!key) return invalid(t.table, t.column, row.key);
      // insert_or_assign lets a later row replace an earlier one; a plain insert would keep the
      // first. Keys are compared as numbers, so "7" and "007" are one key.
      t.map->insert_or_assign(static_cast<std::uint16_t>(*key), make_shared_text(row.label));
    }
  }
  {
    // The block is needed because the macro declares `rows` and `rows_result_`, which a second use
    // in the same scope would redeclare.
    CCAM_INGEST_TRY_ASSIGN(rows, read_code_label_table(source, "R_ACTIVITE", "COD_ACTIV"));
    for (const auto& row : rows) {
      auto key = parse_activity_code(row.key);
      if (!key) return invalid("R_ACTIVITE", "COD_ACTIV", row.key);
      labels.activity_labels.insert_or_assign(*key, make_shared_text(row.label));
    }
  }
  {
    CCAM_INGEST_TRY_ASSIGN(rows, read_code_label_table(source, "R_PHASE", "COD_PHASE"));
    for (const auto& row : rows) {
      auto key = parse_phase_code(row.key);
      if (!key) return invalid("R_PHASE", "COD_PHASE", row.key);
      labels.phase_labels.insert_or_assign(*key, make_shared_text(row.label));
    }
  }
  // Reached only when all five tables were read; a refused key in the last one discards the labels
  // already gathered.
  return labels;
}

}  // namespace ccam::ingest
