#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// What the simulation panel reads off the core's quote, as texts and plain
// maps for its QML: the steps by which one line's amount was reached, the
// verdict over the whole set, and the total. Nothing is computed here that
// the core did not return.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::ccam {

// The calculation of a priced line: {steps: [{label, detail, value}],
// amount}. "Tarif de base", one step per applied modifier ("Modificateur K"
// with its label as the muted detail, the rate change and the added amount
// as value), the association ("Association, code 2", "× 50 %") or the
// complementary rate, then the line's amount. Empty (no section at all)
// when the line has no base tariff.
QVariantMap priceBreakdown(const bridge::SimulationLine& line);

// The verdict banner: {tone, title, explanation}. `issues` are all the
// issues of the simulation; not billable counts those that prevent billing.
QVariantMap codingVerdict(bridge::CodingVerdict verdict,
                          const std::vector<bridge::BillingIssue>& issues);

// The "Total" of the quote in money, or null (shown as a muted "—") when
// no line of it is priced: an amount the core did not compute is not 0.
QVariant simulationTotal(const bridge::SimulationQuote& quote);

}  // namespace tavrel::client::procedure_log::ccam
