#pragma once

#include <vector>

#include "modules/procedure_log/application/export/export_labels.h"
#include "modules/procedure_log/application/export/export_selection.h"
#include "modules/procedure_log/application/export_tables/export_table.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

// The journal and acts tables of a procedures export, built from the priced
// procedures of the period; every text comes from the label slots. An absent
// value, an id the catalog lacks, an empty text and an empty label give an
// empty cell. Pure functions; any thread; none fails.
namespace tavrel::core::procedure_log {

// Completed when the procedure has an outcome, a satisfaction or follow-up
// notes that are not blank; otherwise upcoming while `today` is less than 60
// days after the surgery date (a future date included), then overdue.
FollowUpStatus follow_up_status(const EntryContent& procedure, CalendarDate today);

// The remaining amount ("Reste à encaisser") and the payment status: with
// the amount due known, due = CCAM + over-fee and paid = the payments' sum;
// settled gives 0 and paid; else max(due − paid, 0) with paid when nothing
// is left and something was paid, partial when something was paid, unpaid
// otherwise. Without the amount due the remaining cell is empty and the
// status paid when settled, partial when something was paid, unpaid
// otherwise.
struct RemainingAmount {
  std::optional<std::int64_t> remaining;
  PaymentStatus status = PaymentStatus::unpaid;
};
RemainingAmount remaining_amount(const PricingSummary& summary);

// One row of 32 cells per procedure, in order; the filter on.
ExportTable build_journal_table(const std::vector<PricedEntry>& priced,
                                const CatalogIndex& catalogs, CalendarDate today,
                                const ExportLabelSlots& labels);

// One row of 14 cells per billed act that has a priced line, procedure by
// procedure; the filter on.
ExportTable build_acts_table(const std::vector<PricedEntry>& priced, const CatalogIndex& catalogs,
                             const ExportLabelSlots& labels);

}  // namespace tavrel::core::procedure_log
