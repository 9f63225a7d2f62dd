#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/ccam/act_sheet.h"

// What the CCAM page shows of the nomenclature, as texts and values for
// its QML: the act sheet (header, chapter path, validity and history,
// prices in the user's grid and in every grid, modifiers and their effect,
// related acts), the header's version line and the search caption.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::ccam {

// Related-act cards list this many acts before "Tout afficher".
inline constexpr int kRelatedActsShown = 8;

// "Activité 1", "Activité 4 · Anesthésie", "Activité 5 · Circulation
// extracorporelle".
QString activityLabel(int number);

// What a modifier changes: "+20 %" for 1200 per mille, "−7,5 %" for 925,
// "+15 €" for 1500 cents added, both joined by a space; empty when it
// changes nothing.
QString modifierChange(quint32 coefficient, qint64 amount);

// The effect of a modifier on the price: "+20 %", "−10 %", "+15 €", both
// joined by a space, or "Sans effet sur le tarif"; empty when neither the
// coefficient (per-mille) nor the amount (cents) is known.
QString modifierEffect(std::optional<quint32> coefficient, std::optional<qint64> amount);

// "Version 81 · applicable au 01/01/2026", either part alone, or empty.
QString referenceSubtitle(const std::optional<bridge::ReferenceInfo>& info);

// The caption over search results: empty while the first answer is
// awaited, the count under the limit, the limited text from it.
QString resultCaption(int count, bool awaiting, int limit);

// The sheet of `details` (act_sheet.h).
ActSheet actSheet(const bridge::ReferenceActDetails& details);

// The acts of a related-acts card (of relatedAct) whose "{code} {label}"
// matches `filter`.
QVariantList filteredRelatedActs(const QVariantList& acts, const QString& filter);

}  // namespace tavrel::client::procedure_log::ccam
