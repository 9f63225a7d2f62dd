// The answers of the reference nomenclature in use: its summary, the result
// of an archive import, acts, chapters, the full sheet of an act, tariff
// grids and companion acts. Every value is dated by the question that made
// it (an act in its version in force at the date asked) and owned by the
// caller. Plain value types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// A tariff grid: its number and its label (white space runs reduced to one
// space, or the number in decimal when the nomenclature has no label).
struct TariffGrid {
  std::uint16_t code = 0;
  std::string label;

  friend bool operator==(const TariffGrid&, const TariffGrid&) = default;
};

// The nomenclature in use.
struct ReferenceInfo {
  // "CCAM version " and the version number, or "CCAM" without one.
  std::string label;
  std::optional<std::uint32_t> version;
  std::optional<CalendarDate> version_date;
  std::optional<CalendarDate> history_start;
  // Acts in force at the version date.
  std::uint32_t act_count = 0;
  // The snapshot shipped inside the core, not an imported archive.
  bool builtin = true;

  friend bool operator==(const ReferenceInfo&, const ReferenceInfo&) = default;
};

// What an archive import changed.
struct ReferenceImport {
  ReferenceInfo info;
  // Acts the new nomenclature adds.
  std::uint32_t added = 0;
  // Codes no longer in force, in code order.
  std::vector<std::string> removed;
  // Codes whose label changed, in code order.
  std::vector<std::string> relabelled;

  friend bool operator==(const ReferenceImport&, const ReferenceImport&) = default;
};

// An act of a search or a chapter listing.
struct ReferenceAct {
  std::string code;
  std::string label;
  ActKind kind = ActKind::isolated;
  // Labels of the chapter path, root first.
  std::vector<std::string> chapters;
  // The profile's price in cents; absent without a profile or a price.
  std::optional<std::int64_t> tariff;

  friend bool operator==(const ReferenceAct&, const ReferenceAct&) = default;
};

struct ReferenceChapter {
  std::uint32_t id = 0;
  std::string code;
  std::string label;
  // Acts in force at the date in the chapter and below it.
  std::uint32_t act_count = 0;

  friend bool operator==(const ReferenceChapter&, const ReferenceChapter&) = default;
};

// One level of the chapter tree.
struct ReferenceChapterListing {
  // Root down to the chapter asked; empty at the root.
  std::vector<ReferenceChapter> path;
  // Sub-chapters holding acts, in chapter code order.
  std::vector<ReferenceChapter> children;
  // Acts filed directly under the chapter, in code order; empty at the root.
  std::vector<ReferenceAct> acts;

  friend bool operator==(const ReferenceChapterListing&, const ReferenceChapterListing&) = default;
};

struct ReferenceActSummary {
  std::string code;
  std::string label;

  friend bool operator==(const ReferenceActSummary&, const ReferenceActSummary&) = default;
};

struct GridTariff {
  TariffGrid grid;
  std::int64_t amount = 0;

  friend bool operator==(const GridTariff&, const GridTariff&) = default;
};

struct ReferencePhase {
  std::uint8_t number = 0;
  std::optional<std::uint8_t> min_age;
  std::optional<std::uint8_t> max_age;
  // The price in the profile's grid in force.
  std::optional<std::int64_t> tariff;
  // Every tariff of the phase, in stored order.
  std::vector<GridTariff> grid_tariffs;

  friend bool operator==(const ReferencePhase&, const ReferencePhase&) = default;
};

struct ReferenceModifier {
  // One character.
  std::string letter;
  std::string label;
  // Coefficient per mille and fixed amount in cents of the rate in force in
  // the profile's grid; absent without a grid or a rate.
  std::optional<std::uint32_t> rate;
  std::optional<std::int64_t> amount;

  friend bool operator==(const ReferenceModifier&, const ReferenceModifier&) = default;
};

struct ReferenceActivity {
  std::uint8_t number = 1;
  std::vector<ReferencePhase> phases;
  // '0'-'9' then 'A'-'Z'.
  std::vector<ReferenceModifier> modifiers;
  // Complementary acts in force at the date, in code order.
  std::vector<ReferenceActSummary> complements;

  friend bool operator==(const ReferenceActivity&, const ReferenceActivity&) = default;
};

struct ReferenceActVersion {
  CalendarDate start = kEpochDate;
  std::optional<CalendarDate> end;
  std::string label;
  // The profile's price at the later of the start and the history start.
  std::optional<std::int64_t> tariff;

  friend bool operator==(const ReferenceActVersion&, const ReferenceActVersion&) = default;
};

// An act often coded together with others.
struct CompanionAct {
  std::string code;
  std::string label;
  std::uint16_t score = 0;
  // It cannot simply be added to the given acts.
  bool warning = false;

  friend bool operator==(const CompanionAct&, const CompanionAct&) = default;
};

// The full sheet of one act at a date.
struct ReferenceActDetails {
  std::string code;
  std::string label;
  std::string short_label;
  ActKind kind = ActKind::isolated;
  // Root first, each with its act count at the date.
  std::vector<ReferenceChapter> chapters;
  CalendarDate start = kEpochDate;
  std::optional<CalendarDate> end;
  std::optional<Sex> sex;
  Reimbursement reimbursement = Reimbursement::reimbursable;
  bool prior_agreement = false;
  std::optional<TariffGrid> grid;
  std::vector<ReferenceActivity> activities;
  std::vector<ReferenceActSummary> incompatible;
  std::vector<CompanionAct> companions;
  // Every version, by start date.
  std::vector<ReferenceActVersion> versions;

  friend bool operator==(const ReferenceActDetails&, const ReferenceActDetails&) = default;
};

}  // namespace tavrel::core::procedure_log
