#pragma once

#include <QString>
#include <QVariantList>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"

// What the accounting page lays out of a report, as texts: the totals
// lines of a period or group, the ledger cells of a line, the notices, the
// receipts and the recap. Every amount has its cents; without a billing
// profile every CCAM-derived amount reads "—" (muted) while over-fees,
// rates and collected amounts stay. Nothing here computes a figure.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::accounting {

using bridge::AccountingReport;
using bridge::AccountingTotals;

inline constexpr auto kNoValue = u"—";
inline constexpr auto kMinus = u"\u2212";

// An AccountingAmountLine per total.
QVariantList totalsLines(const AccountingTotals& totals, bool profileSet, const QString& rateText,
                         bool redevanceLines);

// The amount cells of a ledger line, a LedgerCell each; `overFee` none
// shows "—" (a procedure without over-fee).
QVariantList amountCells(std::optional<qint64> overFee, qint64 ccam, qint64 total,
                         const QString& rateText, qint64 redevance, qint64 net, qint64 toCollect,
                         bool profileSet, bool redevanceColumns, bool strong);

// The redevance as shown: "−" before any amount but 0.
QString redevanceText(qint64 cents);

// "Aucune intervention", "1 intervention", "n interventions".
QString countText(qint64 count);

// The page header's subtitle: the range and the count.
QString reportSubtitle(const AccountingReport& report);

// An AccountingNotice each, in the page's order.
QVariantList noticesOf(const AccountingReport& report);

AccountingReceiptsView receiptsOf(const AccountingReport& report);

AccountingRecap recapOf(const AccountingReport& report);

}  // namespace tavrel::client::accounting
