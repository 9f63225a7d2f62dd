// The pricing of acts that stores nothing: the quote of a procedure being
// edited (its priced lines, money and findings, and the acts often coded
// beside them) and the billing simulation of a free set of coded acts with
// its verdict. Both only read the catalogs, the profile document and the
// nomenclature in use.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/domain/coded_act_input.h"
#include "modules/procedure_log/domain/coding_verdict.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/reference_records.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// Most acts one simulation prices.
inline constexpr std::size_t kMaxSimulatedActs = 30;

// The pricing of `content` with freshly read catalogs and the stored
// profile (none when none is stored), its total being the quote's
// (quote_total). Errors: storage.
Expected<EntryPricing, ProcedureLogError> quote_entry(const ProcedureLogServices& services,
                                                      const EntryContent& content);

// The total a quote shows for `pricing`: absent without a profile, and
// absent when the procedure has acts and not one of its lines has a base
// tariff (nothing could be priced, which is not a 0 € quote); 0 without any
// act; else the pricing's sum of the billable lines.
std::optional<std::int64_t> quote_total(const EntryPricing& pricing);

// The acts usually coded with the priced lines' act codes at the surgery
// date, in the nomenclature's order, without the codes already among the
// lines, those a line already suggests and the procedure's dismissed
// suggestions. Cannot fail.
std::vector<CompanionAct> quote_companions(const ProcedureLogServices& services,
                                           const EntryContent& content,
                                           const EntryPricing& pricing);

// One act of a simulation, its coding read and checked.
struct SimulatedAct {
  // As given.
  std::string code;
  CodedAct coding;
};

struct SimulationRequest {
  CalendarDate date = kEpochDate;
  std::optional<BillingProfile> profile;
  std::optional<CalendarDate> birth_date;
  std::optional<Sex> sex;
  std::vector<SimulatedAct> acts;
  bool bilateral = false;
};

// One simulated act, priced; without a profile only its label, kind and
// whether the nomenclature has it in force at the date.
struct SimulationLine {
  PricingLine priced;
  // As given.
  std::string code;
  // The side it was priced with.
  std::optional<LimbSide> side;

  friend bool operator==(const SimulationLine&, const SimulationLine&) = default;
};

struct SimulationResult {
  // Absent without a profile or a grid in force.
  std::optional<TariffGrid> grid;
  std::vector<SimulationLine> lines;
  // The sum of the billable lines; absent without a profile.
  std::optional<std::int64_t> total;
  // Of the set; profileMissing alone without a profile.
  std::vector<PricingIssue> issues;
  CodingVerdict verdict = CodingVerdict::billable;
  std::vector<CompanionAct> companions;

  friend bool operator==(const SimulationResult&, const SimulationResult&) = default;
};

// Prices the set with its own profile, else the stored one. With the
// bilateral flag the sides are paired by act code (paired_sides); without
// it no act has a side.
// Errors: validation kTooManyActs above kMaxSimulatedActs (before anything
// is read); storage.
Expected<SimulationResult, ProcedureLogError> simulate_coding(const ProcedureLogServices& services,
                                                              const SimulationRequest& request);

// The companions of the lines' act codes at `date` without the lines' own
// codes and those a line already suggests, in the nomenclature's order.
// Cannot fail.
std::vector<CompanionAct> suggest_unlisted_companions(const std::vector<SimulationLine>& lines,
                                                      const CcamReference& reference,
                                                      CalendarDate date);

}  // namespace tavrel::core::procedure_log
