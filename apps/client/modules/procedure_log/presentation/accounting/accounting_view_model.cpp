/*
 * Renders an AccountingReport as display texts and wraps the records in QVariants for the QML
 * side. totalsLines and amountCells turn totals into card lines and table cells, and recapOf calls
 * both for every group, so a period's card and its table row come from the same figures. Two facts
 * about the whole report are handed down as flags and steer the layout: whether a billing profile
 * is set, and whether the highest redevance rate is above 0. Amounts stay in cents until kFormats
 * turns them into text.
 */
#include "client/modules/procedure_log/presentation/accounting/accounting_view_model.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_columns.h"

namespace tavrel::client::accounting {
namespace {

const formatting::AppFormats kFormats;

QString none() { return QString::fromUtf16(kNoValue); }

// The braces fill the record by position, so the arguments follow the field order in
// ledger_rows.h. Swapping the two bools there would still compile.
QVariant line(const QString& label, const QString& amount, bool emphasis, bool muted) {
  return QVariant::fromValue(AccountingAmountLine{label, amount, emphasis, muted});
}

QVariant cell(const QString& text, bool muted, bool strong) {
  return QVariant::fromValue(LedgerCell{text, muted, strong});
}

QVariant action(const char16_t* label, const char* target) {
  return QVariant::fromValue(
      AccountingNoticeAction{QString::fromUtf16(label), QString::fromLatin1(target)});
}

QVariant notice(const QString& text, QVariantList actions = {}) {
  return QVariant::fromValue(AccountingNotice{text, std::move(actions)});
}

}  // namespace

QString redevanceText(qint64 cents) {
  // Zero carries no sign, so it does not read as a deduction.
  if (cents == 0) return kFormats.exactMoney(0);
  return QString::fromUtf16(kMinus) + kFormats.exactMoney(cents);
}

QString countText(qint64 count) { return l10n::accountingProcedures(count); }

QVariantList totalsLines(const AccountingTotals& totals, bool profileSet, const QString& rateText,
                         bool redevanceLines) {
  // Replaces only the text. The muted flag is passed separately as !profileSet, so a new
  // profile-dependent line needs both.
  const auto derived = [profileSet](const QString& text) { return profileSet ? text : none(); };
  QVariantList out;
  out.append(
      line(QStringLiteral("Dépassements"), kFormats.exactMoney(totals.overFee()), false, false));
  out.append(line(QStringLiteral("Total CCAM"), derived(kFormats.exactMoney(totals.ccamAmount())),
                  false, !profileSet));
  // The emphasis moves with the final figure: on Total without redevance, on Total net with it, so
  // exactly one line is emphasised.
  out.append(line(QStringLiteral("Total"), derived(kFormats.exactMoney(totals.total())),
                  !redevanceLines, !profileSet));
  if (redevanceLines) {
    out.append(line(l10n::accountingRedevance(rateText), derived(redevanceText(totals.redevance())),
                    false, !profileSet));
    out.append(line(QStringLiteral("Total net"), derived(kFormats.exactMoney(totals.net())), true,
                    !profileSet));
  }
  out.append(
      line(QStringLiteral("Encaissé"), kFormats.exactMoney(totals.received()), false, false));
  out.append(line(QStringLiteral("Reste à encaisser"),
                  derived(kFormats.exactMoney(totals.outstanding())), false, !profileSet));
  return out;
}

QVariantList amountCells(std::optional<qint64> overFee, qint64 ccam, qint64 total,
                         const QString& rateText, qint64 redevance, qint64 net, qint64 toCollect,
                         bool profileSet, bool redevanceColumns, bool strong) {
  const auto derived = [&](const QString& text) {
    return profileSet ? cell(text, false, strong) : cell(none(), true, strong);
  };
  QVariantList out;
  // Tests whether a value is present, not whether it is above 0: an over-fee of 0 is printed as an
  // amount, a missing one as a muted dash.
  out.append(overFee ? cell(kFormats.exactMoney(*overFee), false, strong)
                     : cell(none(), true, strong));
  out.append(derived(kFormats.exactMoney(ccam)));
  out.append(derived(kFormats.exactMoney(total)));
  // Same condition and same order as in LedgerColumns::amountColumns, because a cell does not name
  // its column. The rate skips derived, as it is known without a profile.
  if (redevanceColumns) {
    out.append(cell(rateText, false, strong));
    out.append(derived(redevanceText(redevance)));
    out.append(derived(kFormats.exactMoney(net)));
  }
  out.append(derived(kFormats.exactMoney(toCollect)));
  return out;
}

QString reportSubtitle(const AccountingReport& report) {
  return kFormats.range(report.range()) + QStringLiteral("  ·  ") +
         countText(report.totals().procedures());
}

QVariantList noticesOf(const AccountingReport& report) {
  const AccountingTotals& totals = report.totals();
  QVariantList out;
  if (!report.profileSet()) {
    out.append(notice(QStringLiteral("Définissez votre profil de facturation pour calculer les "
                                     "montants CCAM, la redevance et le total net."),
                      {action(u"Définir le profil", "profile")}));
  }
  if (totals.billingPending() > 0) {
    out.append(notice(l10n::accountingPending(totals.billingPending()),
                      {action(u"Afficher dans le journal", "/procedures?filter=pending-billing")}));
  }
  // Held back without a profile, when the first notice already explains the missing CCAM amounts.
  if (report.profileSet() && totals.unpriced() > 0) {
    out.append(notice(l10n::accountingUnpriced(totals.unpriced())));
  }
  // toCollect() is passed on as a plain number, like billingPending(); the money is outstanding(),
  // which is also what recapOf passes as the toCollect of amountCells.
  if (totals.toCollect() > 0) {
    out.append(notice(
        l10n::accountingToCollect(totals.toCollect(), kFormats.exactMoney(totals.outstanding())),
        {action(u"Afficher dans le journal", "/procedures?filter=pending-payment"),
         action(u"Saisir des paiements", "/procedures/collection")}));
  }
  return out;
}

AccountingReceiptsView receiptsOf(const AccountingReport& report) {
  const bridge::AccountingReceipts& receipts = report.receipts();
  QVariantList lines;
  const auto add = [&lines](const char16_t* label, qint64 cents) {
    if (cents > 0) {
      lines.append(line(QString::fromUtf16(label), kFormats.exactMoney(cents), false, false));
    }
  };
  add(u"Tarif CCAM", receipts.ccam());
  add(u"Dépassement", receipts.overFee());
  add(u"Autre", receipts.other());
  add(u"Type non précisé", receipts.unspecified());
  // The number of payments decides whether the block is shown, and the total is the report's own
  // figure, not a sum of the lines above.
  return {receipts.payments() > 0, l10n::accountingReceiptsCount(receipts.payments()), lines,
          kFormats.exactMoney(receipts.received())};
}

AccountingRecap recapOf(const AccountingReport& report) {
  // Decided once for the whole report, so every row has the same cells: a period at rate 0 still
  // gets its rate, redevance and net cells when another period has a rate.
  const bool redevance = report.maxRedevanceRate() > 0;
  const bool profile = report.profileSet();
  const LedgerColumns columns = LedgerColumns::recap(redevance);
  QVariantList rows;
  QVariantList cards;
  const auto cellsOf = [&](const QString& label, qint64 count, const AccountingTotals& totals,
                           const QString& rateText, bool strong) {
    QVariantList cells{cell(label, false, strong), cell(kFormats.count(count), false, strong)};
    // Appending a list adds its elements one by one, so the row stays flat: 2 + 4 = 6 cells, or 2
    // + 7 = 9 with redevance, matching LedgerColumns::recap.
    cells.append(amountCells(totals.overFee(), totals.ccamAmount(), totals.total(), rateText,
                             totals.redevance(), totals.net(), totals.outstanding(), profile,
                             redevance, strong));
    return cells;
  };
  for (const bridge::AccountingGroup& group : *report.groups()) {
    const QString label = kFormats.accountingPeriod(group.start(), group.end(), report.grouping());
    const QString rate = kFormats.rateSpan(group.minRedevanceRate(), group.maxRedevanceRate());
    rows.append(QVariant::fromValue(
        RecapRow{cellsOf(label, group.totals().procedures(), group.totals(), rate, false), false}));
    cards.append(QVariant::fromValue(
        RecapPeriodCard{label, countText(group.totals().procedures()),
                        totalsLines(group.totals(), profile, rate, redevance)}));
  }
  // The total line takes the report's own totals and rate span and gets no card, so rows holds one
  // entry more than cards, even when there are no groups.
  const QString rate = kFormats.rateSpan(report.minRedevanceRate(), report.maxRedevanceRate());
  rows.append(QVariant::fromValue(RecapRow{
      cellsOf(QStringLiteral("Total"), report.totals().procedures(), report.totals(), rate, true),
      true}));
  return {columns.toVariant(), columns.minWidth(), rows, cards};
}

}  // namespace tavrel::client::accounting
