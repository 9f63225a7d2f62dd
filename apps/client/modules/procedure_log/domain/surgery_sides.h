#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The rules that keep a procedure's surgery types consistent with its
// laterality: each type at most once, or, when the procedure is bilateral,
// at most twice with opposite sides (a pair, whose entries are twins). The
// editor chooses types through surgeriesFor, sets one entry's side through
// withSurgerySide, and re-normalises on a change of laterality, so leaving
// bilateral drops each second twin and every side.
//
// Thread rules: pure functions returning new lists; any thread.
namespace tavrel::client::procedure_log {

using SurgeryList = std::vector<bridge::SurgeryInput>;

// The distinct surgery-type ids, in order of first appearance.
QStringList distinctIds(const SurgeryList& surgeries);

// At most one entry per type without sides (every side cleared), or two
// with sides, each pair given opposite sides: the first set side wins,
// left then right when neither is set.
SurgeryList normalizedSurgeries(const SurgeryList& surgeries, bool sidesAllowed);

// The entry at `position` given `side`, and its twin the opposite side. A
// pair never loses its sides: no side on a twin returns the list as it is,
// as does a position outside the list.
SurgeryList withSurgerySide(const SurgeryList& surgeries, qsizetype position,
                            std::optional<bridge::LimbSide> side);

// The list for the types chosen in `chosenIds` (an id twice for a pair),
// reusing the current entries of each type, with their sides, in order.
SurgeryList surgeriesFor(const SurgeryList& current, const QStringList& chosenIds,
                         bool sidesAllowed);

}  // namespace tavrel::client::procedure_log
