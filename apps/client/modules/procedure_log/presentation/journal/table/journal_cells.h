#pragma once

#include <QString>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/procedure_log/journal_table_column.h"
#include "client/modules/procedure_log/domain/compliance_flag_state.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_cell_view.h"

// How one journal row reads in one column (see journal_cell_view.h), and
// the badges the compact list's cards share with the table. Every figure
// and label comes from the record the core sent.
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

JournalCellView journalCell(procedure_log::JournalTableColumn column,
                            const bridge::ProcedureRecord& record);

// The adverse-event badge of a record, not shown without one; `compact`
// gives the list's "EI · Majeur" form, else the table's.
JournalBadge adverseEventBadge(const bridge::ProcedureRecord& record, bool compact);

// The follow-up badge, always shown; the overdue one has the icon and a
// tooltip.
JournalBadge followUpBadge(bridge::FollowUpStatus status);

// The compliance flag of a record, as the table's over-fee cell and the
// compact list's card show it.
compliance::ComplianceFlagState complianceFlag(const bridge::ProcedureRecord& record);

}  // namespace tavrel::client::journal
