#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/procedure_log/journal_table_column.h"

// How one journal row reads in one column: a small map the cell delegate
// lays out. Every cell has a `kind` ("text", "tags", "overFee",
// "payment", "followUp", "adverse"), a `text` ("—" for no value), `muted`,
// `numeric` (tabular figures), `alignEnd` and a `tooltip` (empty for none);
// the other kinds add what they draw (tags, badge tone and icon, markers).
// Every figure and label comes from the record the core sent.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::journal {

// The French texts of the cells, kept together.
namespace cell_texts {
inline constexpr char16_t kNoValue[] = u"—";
inline constexpr char16_t kNoProfileTooltip[] =
    u"Définissez votre profil de facturation pour calculer le tarif.";
inline constexpr char16_t kBillingIncomplete[] = u"Cotation ou dépassement non renseigné";
inline constexpr char16_t kOverdueTooltip[] =
    u"Aucun suivi saisi plus de 60 jours après l’intervention";
inline constexpr char16_t kReported[] = u"Signalé";
inline constexpr char16_t kAdverseShort[] = u"EI";
}  // namespace cell_texts

QVariantMap journalCell(procedure_log::JournalTableColumn column,
                        const bridge::ProcedureRecord& record);

// The adverse-event badge of a record: {shown, text, tone, icon, tooltip};
// `compact` gives the list's "EI · Majeur" form, else the table's.
QVariantMap adverseEventBadge(const bridge::ProcedureRecord& record, bool compact);

// The follow-up badge: {text, tone}.
QVariantMap followUpBadge(bridge::FollowUpStatus status);

// The compliance flag of a record, as the table's over-fee cell and the
// compact list's card show it: a complianceFlagState value.
QVariant complianceFlag(const bridge::ProcedureRecord& record);

}  // namespace tavrel::client::journal
