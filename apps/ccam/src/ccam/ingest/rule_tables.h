// Readers of the eight dated rule tables R_TB02, R_TB03, R_TB06, R_TB09,
// R_TB10, R_TB11, R_TB19 and R_TB22 into the nomenclature's RuleTables.
//
// Every row carries DT_DEBUT (first day) and DT_FIN (last day, optional);
// the tables hold the day after DT_FIN as an exclusive end. A row whose
// DT_FIN is before its DT_DEBUT is dropped, but its key stays with an empty
// list (R_TB09 excepted: its spans are all kept, in file order).
#pragma once

#include <optional>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

struct ModifierRepeatRow {
  ModifierCode modifier;
  bool single_use = false;
  Date start{};
  std::optional<Date> end;  // the archive's inclusive DT_FIN
};

struct ModifierRateRow {
  ModifierCode modifier;
  std::uint16_t grid = 0;
  std::uint32_t coefficient = 0;  // thousandths
  std::int64_t flat_amount_cents = 0;
  SharedText label;
  Date start{};
  std::optional<Date> end;
};

struct ModifierLimitRow {
  std::uint8_t max_modifiers = 0;
  Date start{};
  std::optional<Date> end;
};

struct ContextGridRow {
  std::uint16_t context = 0;
  std::uint16_t second_context = 0;
  std::uint16_t grid = 0;
  Date start{};
  std::optional<Date> end;
};

tavrel::Expected<std::vector<ModifierRepeatRow>, IngestError> read_modifier_repeat_flags(
    TableSource& source);
tavrel::Expected<std::vector<ModifierRateRow>, IngestError> read_modifier_rates(
    TableSource& source);
tavrel::Expected<std::vector<ModifierLimitRow>, IngestError> read_modifier_limits(
    TableSource& source);
tavrel::Expected<std::vector<ContextGridRow>, IngestError> read_context_grids(TableSource& source);

// The eight tables in the order R_TB02, R_TB03, R_TB06, R_TB09, R_TB10,
// R_TB11, R_TB19, R_TB22; the first failure is returned and the tables after
// it are not opened. A coefficient that is negative or does not fit in 32
// bits is refused as kInvalidValue.
tavrel::Expected<RuleTables, IngestError> read_rule_tables(TableSource& source);

// The exclusive end of a row: the day after `last_day`, or `last_day` itself
// when no later day exists; none stays none.
std::optional<Date> exclusive_end(const std::optional<Date>& last_day);

}  // namespace ccam::ingest
