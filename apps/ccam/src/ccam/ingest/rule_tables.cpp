/*
 * Turns the dated rule tables of the archive into the sorted lists of RuleTables. For each table,
 * read_dated_rows streams the records, hands the trimmed texts to a converter through RowTexts and
 * adds the two dates. read_rule_tables then groups the rows by key, changes the inclusive last day
 * into an exclusive end and, except for the modifier pairs, drops empty spans and sorts by start.
 * Tables are read in sequence from one TableSource, and the first error ends the whole read, so no
 * partly filled RuleTables is returned.
 */
#include "ccam/ingest/rule_tables.h"

#include <algorithm>
#include <string>

#include "ccam/ingest/dbf_table.h"
#include "ccam/ingest/table_readers.h"
#include "ccam/ingest/table_reading.h"
#include "ccam/ingest/try_assign.h"

namespace ccam::ingest {
namespace {

// The own columns' trimmed texts of one record, with the names to report.
class RowTexts {
 public:
  // Borrows the table name and the columns but owns the texts. An instance must not outlive the
  // column vector, which read_dated_rows keeps alive for the whole table.
  RowTexts(std::string_view table, const std::vector<DbfColumn>& columns,
           std::vector<std::string> texts)
      : table_(table), columns_(columns), texts_(std::move(texts)) {}

  // Own column i (0 = the first after DT_DEBUT and DT_FIN).
  const std::string& text(std::size_t i) const { return texts_[i]; }

  IngestError invalid(std::size_t i) const {
    // The texts leave out the two date columns while columns_ includes them, hence the shift by 2:
    // own text 0 belongs to columns_[2].
    return IngestError::invalid_value(std::string(table_), columns_[i + 2].name, texts_[i]);
  }

  tavrel::Expected<std::uint8_t, IngestError> u8(std::size_t i) const {
    // The bound passed here is the largest value of the return type, so the cast below loses
    // nothing. u16 does the same with 65535.
    const auto v = parse_unsigned(texts_[i], 255);
    if (!v) return tavrel::make_unexpected(invalid(i));
    return static_cast<std::uint8_t>(*v);
  }
  tavrel::Expected<std::uint16_t, IngestError> u16(std::size_t i) const {
    const auto v = parse_unsigned(texts_[i], 65535);
    if (!v) return tavrel::make_unexpected(invalid(i));
    return static_cast<std::uint16_t>(*v);
  }
  tavrel::Expected<ModifierCode, IngestError> modifier(std::size_t i) const {
    auto m = parse_modifier_code(texts_[i]);
    if (!m) return tavrel::make_unexpected(invalid(i));
    return *m;
  }
  // Thousandths. Empty gives 0. A value that is negative or beyond 32 bits
  // is refused rather than truncated, which would silently change a price.
  tavrel::Expected<std::uint32_t, IngestError> coefficient(std::size_t i) const {
    if (texts_[i].empty()) return std::uint32_t{0};
    const auto v = parse_dbf_decimal(texts_[i], 3);
    // The text "1.25" becomes 1250, and 4294967.295 is the largest value that fits. A fourth
    // decimal other than zero, as in "0.7505", makes the parser return none and is refused instead
    // of rounded.
    if (!v || *v < 0 || *v > 0xFFFFFFFFLL) return tavrel::make_unexpected(invalid(i));
    return static_cast<std::uint32_t>(*v);
  }
  // Hundredths in 64 bits. Empty gives 0.
  tavrel::Expected<std::int64_t, IngestError> cents(std::size_t i) const {
    if (texts_[i].empty()) return std::int64_t{0};
    // The text "12.5" becomes 1250. Unlike coefficient, this accepts a negative amount, since the
    // result is signed.
    const auto v = parse_dbf_decimal(texts_[i], 2);
    if (!v) return tavrel::make_unexpected(invalid(i));
    return *v;
  }

 private:
  std::string_view table_;
  const std::vector<DbfColumn>& columns_;
  std::vector<std::string> texts_;
};

// Reads `table` with DT_DEBUT, DT_FIN and `own` columns; `convert` builds a
// row from the own texts, then its `start` and `end` (the inclusive DT_FIN)
// are set from the dates.
template <class Row, class Convert>
tavrel::Expected<std::vector<Row>, IngestError> read_dated_rows(
    TableSource& source, std::string_view table, std::initializer_list<std::string_view> own,
    Convert convert) {
  // The date columns come first, which fixes their indexes at 0 and 1 for the code below and for
  // the shift in RowTexts::invalid.
  std::vector<std::string_view> names = {"DT_DEBUT", "DT_FIN"};
  names.insert(names.end(), own.begin(), own.end());
  auto opened = read_dbf_table(source, table);
  if (!opened) return tavrel::make_unexpected(std::move(opened).error());
  DbfTable& dbf = *opened;
  std::vector<DbfColumn> columns;
  // All columns are resolved before any record is read, so a missing one fails even on a table
  // without records. The error names the first one absent in the order of `names`.
  for (const auto name : names) {
    auto column = dbf_column(dbf, name);
    if (!column) return tavrel::make_unexpected(std::move(column).error());
    columns.push_back(std::move(*column));
  }
  std::vector<Row> rows;
  for (;;) {
    auto record = next_dbf_record(dbf);
    if (!record) return tavrel::make_unexpected(std::move(record).error());
    if (!*record) break;
    // This record borrows the table's buffer, which the next call of next_dbf_record reuses. Both
    // the texts and the dates must therefore be taken from it within this pass of the loop.
    const DbfRecord& r = **record;
    std::vector<std::string> texts;
    texts.reserve(own.size());
    for (std::size_t i = 2; i < columns.size(); ++i) texts.push_back(dbf_text_field(r, columns[i]));
    const RowTexts row_texts(table, columns, std::move(texts));
    // The own columns are converted before the dates are read.
    auto row = convert(row_texts);
    // When a record has both a bad own column and a bad date, this order decides that the own
    // column is the one reported.
    if (!row) return tavrel::make_unexpected(std::move(row).error());
    CCAM_INGEST_TRY_ASSIGN(start, read_required_dbf_date(r, columns[0]));
    // A blank DT_FIN gives no end, meaning a row still open, whereas a blank DT_DEBUT has already
    // failed on the line above.
    CCAM_INGEST_TRY_ASSIGN(end, dbf_date_field(r, columns[1]));
    row->start = start;
    row->end = end;
    rows.push_back(std::move(*row));
  }
  return rows;
}

template <class T>
using Made = tavrel::Expected<T, IngestError>;

// A dated list entry with the exclusive end; whether the row is kept.
template <class Entry>
bool place_entry(std::vector<Entry>& list, Entry entry) {
  // An entry that covers no day is dropped: with the exclusive end on 1 March, a start on 28
  // February is kept and a start on 1 March is not. An entry without an end is always kept.
  if (entry.end && !(entry.start < *entry.end)) return false;
  list.push_back(std::move(entry));
  return true;
}

template <class List>
void order_lists(List& map) {
  for (auto& [key, list] : map) {
    // The sort is stable, so entries of one key with the same start stay in file order. It runs
    // once per table, after every row has been placed.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.start < b.start; });
  }
}

template <class V>
void order_list(std::vector<DatedValue<V>>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.start < b.start; });
}

}  // namespace

std::optional<Date> exclusive_end(const std::optional<Date>& last_day) {
  if (!last_day) return std::nullopt;
  // A last day of 31 December 2023 gives 1 January 2024, so that a following row starting on that
  // day meets this one without gap or overlap. If add_days has no next day to give, the last day
  // itself is used.
  const auto next = add_days(*last_day, 1);
  return next ? *next : *last_day;
}

// Like the other public row readers here, this keeps the inclusive DT_FIN in `end`.
// read_rule_tables applies exclusive_end when it places the rows, so a caller using the rows
// directly must allow for the difference.
tavrel::Expected<std::vector<ModifierRepeatRow>, IngestError> read_modifier_repeat_flags(
    TableSource& source) {
  return read_dated_rows<ModifierRepeatRow>(
      source, "R_TB10", {"MODIFI_COD", "TOP_MULTIP"},
      [](const RowTexts& t) -> Made<ModifierRepeatRow> {
        CCAM_INGEST_TRY_ASSIGN(modifier, t.modifier(0));
        bool single_use = false;
        // Only "N" and "O" are accepted. Any other text, the empty one included, fails with
        // kInvalidValue on TOP_MULTIP.
        if (t.text(1) == "N") {
          single_use = true;
        } else if (t.text(1) != "O") {
          return tavrel::make_unexpected(t.invalid(1));
        }
        return ModifierRepeatRow{modifier, single_use, {}, {}};
      });
}

tavrel::Expected<std::vector<ModifierRateRow>, IngestError> read_modifier_rates(
    TableSource& source) {
  return read_dated_rows<ModifierRateRow>(
      source, "R_TB11", {"COD_MODIFI", "GRILLE_COD", "COEF", "FORFAIT", "LIBELLE"},
      [](const RowTexts& t) -> Made<ModifierRateRow> {
        CCAM_INGEST_TRY_ASSIGN(modifier, t.modifier(0));
        CCAM_INGEST_TRY_ASSIGN(grid, t.u16(1));
        CCAM_INGEST_TRY_ASSIGN(coefficient, t.coefficient(2));
        CCAM_INGEST_TRY_ASSIGN(cents, t.cents(3));
        // The two empty braces are `start` and `end`, which read_dated_rows fills in after the
        // conversion. An empty COEF or FORFAIT has already become 0 by this point.
        return ModifierRateRow{modifier, grid, coefficient, cents, make_shared_text(t.text(4)),
                               {},       {}};
      });
}

tavrel::Expected<std::vector<ModifierLimitRow>, IngestError> read_modifier_limits(
    TableSource& source) {
  return read_dated_rows<ModifierLimitRow>(source, "R_TB19", {"NB_MODIFIC"},
                                           [](const RowTexts& t) -> Made<ModifierLimitRow> {
                                             CCAM_INGEST_TRY_ASSIGN(max, t.u8(0));
                                             return ModifierLimitRow{max, {}, {}};
                                           });
}

tavrel::Expected<std::vector<ContextGridRow>, IngestError> read_context_grids(TableSource& source) {
  return read_dated_rows<ContextGridRow>(source, "R_TB22",
                                         {"COD_CONTXT", "COD_CONTX0", "GRILLE_COD"},
                                         [](const RowTexts& t) -> Made<ContextGridRow> {
                                           CCAM_INGEST_TRY_ASSIGN(context, t.u16(0));
                                           CCAM_INGEST_TRY_ASSIGN(second, t.u16(1));
                                           CCAM_INGEST_TRY_ASSIGN(grid, t.u16(2));
                                           return ContextGridRow{context, second, grid, {}, {}};
                                         });
}

tavrel::Expected<RuleTables, IngestError> read_rule_tables(TableSource& source) {
  RuleTables rules;

  {  // R_TB02: association coefficients.
    struct R {
      AssociationCode code;
      std::uint16_t grid;
      std::uint32_t coefficient;
      Date start{};
      std::optional<Date> end;
    };
    CCAM_INGEST_TRY_ASSIGN(
        rows, read_dated_rows<R>(source, "R_TB02", {"COD_ASSONP", "GRILLE_COD", "COEF"},
                                 [](const RowTexts& t) -> Made<R> {
                                   CCAM_INGEST_TRY_ASSIGN(n, t.u8(0));
                                   // A number can fit in 8 bits and still match no association
                                   // code; it is then reported under COD_ASSONP with its original
                                   // text.
                                   auto code = association_code(n);
                                   if (!code) return tavrel::make_unexpected(t.invalid(0));
                                   CCAM_INGEST_TRY_ASSIGN(grid, t.u16(1));
                                   CCAM_INGEST_TRY_ASSIGN(coefficient, t.coefficient(2));
                                   return R{*code, grid, coefficient, {}, {}};
                                 }));
    for (const auto& r : rows) {
      // The row's code and grid together form the key, so one code has a separate history for each
      // grid.
      auto& list = rules.association_rates[{r.code, r.grid}];
      place_entry(list, DatedValue<std::uint32_t>{r.start, exclusive_end(r.end), r.coefficient});
    }
    order_lists(rules.association_rates);
  }

  {  // R_TB03: the coefficient of rule 6 per grid.
    struct R {
      std::string rule;
      std::uint16_t grid;
      std::uint32_t coefficient;
      Date start{};
      std::optional<Date> end;
    };
    CCAM_INGEST_TRY_ASSIGN(
        rows, read_dated_rows<R>(source, "R_TB03", {"COD_REGLE", "GRILLE_COD", "COEF"},
                                 [](const RowTexts& t) -> Made<R> {
                                   CCAM_INGEST_TRY_ASSIGN(grid, t.u16(1));
                                   CCAM_INGEST_TRY_ASSIGN(coefficient, t.coefficient(2));
                                   return R{t.text(0), grid, coefficient, {}, {}};
                                 }));
    for (const auto& r : rows) {
      // Rows of other rules are skipped only now, after conversion, so an invalid grid or
      // coefficient in any of them still fails the import.
      if (r.rule != "6") continue;
      auto& list = rules.complementary_rates[r.grid];
      place_entry(list, DatedValue<std::uint32_t>{r.start, exclusive_end(r.end), r.coefficient});
    }
    order_lists(rules.complementary_rates);
  }

  {  // R_TB06: age limits of modifiers.
    struct R {
      ModifierCode modifier;
      std::optional<AgeBound> min;
      std::optional<AgeBound> max;
      Date start{};
      std::optional<Date> end;
    };
    auto bound = [](const RowTexts& t, std::size_t unit_column,
                    std::size_t value_column) -> Made<std::optional<AgeBound>> {
      const std::string& unit = t.text(unit_column);
      // An empty unit means no limit on that side, and the value column is then not even read.
      // With a unit present, the value must parse.
      if (unit.empty()) return std::optional<AgeBound>();
      std::uint8_t u = 0;
      if (unit == "J") {
        u = 0;
      } else if (unit == "M") {
        u = 1;
      } else if (unit == "A") {
        u = 2;
      } else {
        return tavrel::make_unexpected(t.invalid(unit_column));
      }
      CCAM_INGEST_TRY_ASSIGN(value, t.u16(value_column));
      // The unit is stored as a number, 0 for "J", 1 for "M" and 2 for "A": unit "M" with value 18
      // gives AgeBound{18, 1}.
      return std::optional<AgeBound>(AgeBound{value, u});
    };
    CCAM_INGEST_TRY_ASSIGN(
        rows, read_dated_rows<R>(source, "R_TB06",
                                 {"MODIFI_COD", "UNI_AGEMIN", "AGE_MIN", "UNI_AGEMAX", "AGE_MAX"},
                                 [&](const RowTexts& t) -> Made<R> {
                                   CCAM_INGEST_TRY_ASSIGN(modifier, t.modifier(0));
                                   // The minimum takes its unit and value from own columns 1 and
                                   // 2, the maximum from 3 and 4. Each side may be absent
                                   // independently of the other.
                                   CCAM_INGEST_TRY_ASSIGN(min, bound(t, 1, 2));
                                   CCAM_INGEST_TRY_ASSIGN(max, bound(t, 3, 4));
                                   return R{modifier, min, max, {}, {}};
                                 }));
    for (const auto& r : rows) {
      auto& list = rules.modifier_age_limits[r.modifier];
      place_entry(list, ModifierAgeLimit{r.start, exclusive_end(r.end), r.min, r.max});
    }
    order_lists(rules.modifier_age_limits);
  }

  {  // R_TB09: modifier pairs, keyed (lower, higher), spans in file order.
    struct R {
      ModifierCode first;
      ModifierCode second;
      Date start{};
      std::optional<Date> end;
    };
    CCAM_INGEST_TRY_ASSIGN(rows, read_dated_rows<R>(source, "R_TB09", {"MODIF_COD1", "MODIF_COD2"},
                                                    [](const RowTexts& t) -> Made<R> {
                                                      CCAM_INGEST_TRY_ASSIGN(first, t.modifier(0));
                                                      CCAM_INGEST_TRY_ASSIGN(second, t.modifier(1));
                                                      return R{first, second, {}, {}};
                                                    }));
    for (const auto& r : rows) {
      // Ordering the two codes makes the pair independent of the way the file writes it: rows (A,
      // B) and (B, A) add their spans to the same key. A lookup must order its codes likewise.
      const ModifierPairKey key = r.first < r.second ? ModifierPairKey{r.first, r.second}
                                                     : ModifierPairKey{r.second, r.first};
      // The span is appended directly, without place_entry, and no sort follows. Code that reads
      // this list cannot rely on ascending starts.
      rules.modifier_combinations[key].push_back(DateSpan{r.start, exclusive_end(r.end)});
    }
  }

  {  // R_TB10: modifiers billable once.
    CCAM_INGEST_TRY_ASSIGN(rows, read_modifier_repeat_flags(source));
    for (const auto& r : rows) {
      auto& list = rules.modifier_once_per_claim[r.modifier];
      // The flag is stored as 1 for "N" and 0 for "O", so a modifier's list can switch between the
      // two over time.
      place_entry(list, DatedValue<std::uint8_t>{r.start, exclusive_end(r.end),
                                                 static_cast<std::uint8_t>(r.single_use ? 1 : 0)});
    }
    order_lists(rules.modifier_once_per_claim);
  }

  {  // R_TB11: modifier rates per grid.
    CCAM_INGEST_TRY_ASSIGN(rows, read_modifier_rates(source));
    // The rows are not const here because each label is moved into its ModifierRate. `rows` is not
    // used again afterwards.
    for (auto& r : rows) {
      auto& list = rules.modifier_rates[{r.modifier, r.grid}];
      place_entry(list, ModifierRate{r.start, exclusive_end(r.end), std::move(r.label),
                                     r.coefficient, r.flat_amount_cents});
    }
    order_lists(rules.modifier_rates);
  }

  {  // R_TB19: the maximum number of modifiers.
    CCAM_INGEST_TRY_ASSIGN(rows, read_modifier_limits(source));
    for (const auto& r : rows) {
      // This table has no key: all its rows form one history, which is why order_list sorts it
      // instead of order_lists.
      place_entry(rules.max_modifiers,
                  DatedValue<std::uint8_t>{r.start, exclusive_end(r.end), r.max_modifiers});
    }
    order_list(rules.max_modifiers);
  }

  {  // R_TB22: the grid of each context pair.
    CCAM_INGEST_TRY_ASSIGN(rows, read_context_grids(source));
    for (const auto& r : rows) {
      // The key keeps the two contexts in column order, unlike the modifier pairs, so (1, 2) and
      // (2, 1) are different entries.
      auto& list = rules.grid_assignments[{r.context, r.second_context}];
      place_entry(list, DatedValue<std::uint16_t>{r.start, exclusive_end(r.end), r.grid});
    }
    order_lists(rules.grid_assignments);
  }
  return rules;
}

}  // namespace ccam::ingest
