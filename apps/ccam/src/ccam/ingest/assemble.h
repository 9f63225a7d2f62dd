// The assembly of one opened archive into a Nomenclature: the presence check
// of the required tables, the act versions kept from the cut-off date on with
// their activities, phases, prices, modifiers and associated activities, then
// the incompatibilities, chapters, labels, rule tables and version, and the
// final check that enough acts are in force.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccam/domain/nomenclature.h"
#include "ccam/ingest/ingest_error.h"
#include "ccam/ingest/table_readers.h"
#include "ccam/ingest/table_source.h"
#include "expected/expected.h"

namespace ccam::ingest {

// The tables that must all be present, in this order.
inline constexpr std::array<std::string_view, 21> kRequiredTables = {
    "R_ACTE",
    "R_ACTE_IVITE",
    "R_ACTE_IVITE_PHASE",
    "R_PU_BASE",
    "R_ACTIVITE_MODIFICATEUR",
    "R_ASSOCIATIONS",
    "R_INCOMPATIBILITES",
    "R_MENU",
    "R_ACTIVITE",
    "R_PHASE",
    "R_CONTEXT_PS",
    "R_CONTEXT_BN",
    "R_TB02",
    "R_TB03",
    "R_TB06",
    "R_TB09",
    "R_TB10",
    "R_TB11",
    "R_TB19",
    "R_TB22",
    "R_TB23",
};

// The fewest acts in force at the version date that an archive must hold.
inline constexpr std::uint64_t kMinimumActsInForce = 1000;

// Builds the nomenclature from the tables of `source`. The nomenclature's
// history starts at `cutoff` (no kept version starts earlier); its version
// date is the latest DT_EFFET of R_ACTE. Errors: kMissingTables (every absent
// table, in the order of kRequiredTables), kTooFewActs, and every error of
// the readers, unchanged. Nothing partial is returned.
tavrel::Expected<Nomenclature, IngestError> assemble_nomenclature(TableSource& source,
                                                                  const Date& cutoff);

// One chapter row placed in the tree (see build_chapters).
struct ChapterItem {
  std::uint32_t id = 0;
  std::string path;
  std::optional<std::uint32_t> parent;
  SharedText label;
};

// The chapters of R_MENU's rows: a row below a root gets a path of its ranks
// (each at least two digits, joined with '.') and a parent only when its
// parent is itself a chapter; roots, rows whose parent is unknown and rows in
// a parent loop give no chapter. Of two rows with one id the later wins.
std::map<std::uint32_t, Chapter> build_chapters(std::vector<ChapterRow> rows);

// The CCAM version number of the R_ACTE text table: its second line, trimmed,
// as a decimal divided by 100; none when absent or malformed.
std::optional<std::uint32_t> parse_version_number(const std::optional<std::string>& text);

// The number of acts with a version in force on `date`.
std::uint64_t count_acts_in_force(const std::vector<Act>& acts, const Date& date);

}  // namespace ccam::ingest
