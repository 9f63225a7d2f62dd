#pragma once

#include <QString>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/export_kind.h"
#include "client/foundation/procedure_log/journal_table_column.h"

// The French names of the procedure log's, billing's, catalogs' and
// analytics' enumerations as the core sends them, a few labels composed
// from several fields, and the bundle of texts the exports are written in.
// An optional argument stands for a value the data may lack; a result that
// is optional has no label for some values.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

using procedure_log::ExportKind;
using procedure_log::JournalTableColumn;

QString catalogKind(bridge::CatalogKind value);
QString tagColor(bridge::TagColor value);
QString paymentKind(bridge::PaymentKind value);
QString paymentStatus(bridge::PaymentStatus value);
QString followUp(bridge::FollowUpStatus value);
QString billingStatus(bridge::BillingStatus value);
QString laterality(bridge::Laterality value);
QString limbSide(bridge::LimbSide value);
QString limbInitial(bridge::LimbSide value);
QString sex(bridge::Sex value);
QString optionalSex(std::optional<bridge::Sex> value);
QString postOpOutcome(bridge::PostOpOutcome value);
QString optionalOutcome(std::optional<bridge::PostOpOutcome> value);
QString satisfaction(std::optional<bridge::Satisfaction> value);
QString feeBracket(bridge::FeeBracket value);
QString ageBand(std::optional<bridge::AgeBand> value);
QString beneficiary(bridge::Beneficiary value);
QString overFeeReason(bridge::OverFeeReason value);
QString adverseEventSeverity(bridge::AdverseEventSeverity value);
QString adverseEventSeverityDescription(bridge::AdverseEventSeverity value);
QString timeframe(std::optional<bridge::TimeframePreset> value);
QString comparison(bridge::Comparison value);
QString dimension(bridge::FilterDimension value);
QString journalColumn(JournalTableColumn value);
QString association(bridge::AssociationCode value);
QString actKind(bridge::ActKind value);
std::optional<QString> reimbursement(bridge::Reimbursement value);
std::optional<QString> actSex(std::optional<bridge::Sex> value);
QString specialty(bridge::Specialty value);
QString sector(bridge::ConventionSector value);
QString practiceOption(bridge::PracticeOption value);
QString exportKindDescription(ExportKind value);
// The short name of a compliance rule.
QString alertRule(bridge::ComplianceRule value);

// "Genou", or "Genou (G)" with a side.
QString surgeryLabel(const bridge::SurgeryLabel& label);
// "Dépassement · 123,45 €"; "Solde · …" without a kind.
QString paymentSuggestion(const bridge::PaymentSuggestion& suggestion,
                          const formatting::AppFormats& formats);
// Specialty, sector and, unless none, the practice option, joined by " · ".
QString billingProfile(const bridge::BillingProfile& profile);
// The age limits of an act; none without either.
std::optional<QString> ageRange(std::optional<qint64> minimum, std::optional<qint64> maximum);
// A journal column's facet value.
QString columnValue(const bridge::ColumnFacet& facet);
// A cross-filter's value.
QString filterValue(const bridge::CrossFilter& filter);
// The sentence of a coding issue.
QString billingIssue(const bridge::BillingIssue& issue, const formatting::AppFormats& formats);
// The French texts the exports are written in.
bridge::ExportLabels exportLabels();

}  // namespace tavrel::client::l10n
