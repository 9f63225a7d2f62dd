#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The pure rules of the coding simulation: how a typed code is kept, which
// quote line belongs to which act, the billing order, which issues and
// suggestions each part of the panel shows, and what a surgery type lacks
// of the simulated acts. No state and no core call.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::ccam {

using bridge::BillingIssue;
using bridge::SimulatedActInput;
using bridge::SimulationLine;
using bridge::SimulationQuote;

// A simulation holds this many acts at most, and one code twice at most.
inline constexpr int kMaxSimulatedActs = 30;
inline constexpr int kMaxCopiesOfAct = 2;

// The code as the simulation keeps it: trimmed and upper-cased.
QString simulationCode(const QString& typed);

// How many acts carry exactly `code`.
int countOf(const std::vector<SimulatedActInput>& acts, const QString& code);

// The quote's line of the act at `index`, only while the quote still
// matches the act list there (same position, same code).
std::optional<SimulationLine> lineAt(const std::optional<SimulationQuote>& quote,
                                     const std::vector<SimulatedActInput>& acts, int index);

// (index, act) pairs ranked by the association the core applied to each
// act's line (principal first, acts without one last), by index on ties.
std::vector<std::pair<int, SimulatedActInput>> actsInBillingOrder(
    const std::vector<SimulatedActInput>& acts, const std::optional<SimulationQuote>& quote);

// Quote-level issues but the missing profile, then every line's issues.
std::vector<BillingIssue> allIssues(const std::optional<SimulationQuote>& quote);
// Quote-level issues but the missing profile and the incompatible pairs.
std::vector<BillingIssue> generalIssues(const std::optional<SimulationQuote>& quote);
// The incompatible pairs that name `code`.
std::vector<BillingIssue> issuesInvolving(const std::optional<SimulationQuote>& quote,
                                          const QString& code);

// The suggestions of the act at `index` not yet simulated nor dismissed.
std::vector<bridge::ActSuggestion> suggestionsAt(const std::optional<SimulationQuote>& quote,
                                                 const std::vector<SimulatedActInput>& acts,
                                                 int index, const std::vector<QString>& dismissed);

// The ids of `wanted` that `linked` lacks, multiplicity included, in the
// order of `wanted`.
std::vector<QString> missingActIds(const std::vector<QString>& linked,
                                   const std::vector<QString>& wanted);

// The modifier letters with `letter` added or removed, sorted, each once.
QString toggledModifierLetters(const QString& modifiers, const QString& letter);

// A copy of `act` with one field replaced.
SimulatedActInput withActivity(const SimulatedActInput& act, std::optional<quint8> activity);
SimulatedActInput withPhase(const SimulatedActInput& act, std::optional<quint8> phase);
SimulatedActInput withModifiers(const SimulatedActInput& act, const QString& modifiers);
SimulatedActInput withAssociation(const SimulatedActInput& act,
                                  std::optional<bridge::AssociationCode> association);
SimulatedActInput withSide(const SimulatedActInput& act, std::optional<bridge::LimbSide> side);

}  // namespace tavrel::client::procedure_log::ccam
