/*
 * Builds the column lists of the accounting ledgers around one shared run of amount columns, then
 * measures them or converts them for the view. The recap, detail and group factories put their own
 * leading columns before amountColumns(), so a change there reaches all three.
 */
#include "client/modules/procedure_log/presentation/accounting/ledger_columns.h"

#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"

namespace tavrel::client::accounting {
namespace {

constexpr int kAmountWidth = 108;
constexpr int kRateWidth = 76;
constexpr int kToCollectWidth = 100;
constexpr int kCountWidth = 100;
constexpr int kDateWidth = 92;
constexpr int kNameFlex = 3;

LedgerColumn numeric(const char16_t* label, int width) {
  return {QString::fromUtf16(label), width, 1, true};
}

}  // namespace

int LedgerColumns::minWidth() const {
  int sum = 0;
  for (const LedgerColumn& column : columns_) sum += column.width.value_or(kFlexibleMinWidth);
  const int n = static_cast<int>(columns_.size());
  // The test on n keeps an empty list from subtracting a gap. The recap without redevance has 160
  // + 100 + 3 × 108 + 100 = 684 of columns and 5 × 12 + 24 = 84 of gaps, so 768.
  return sum + kLedgerGap * (n > 0 ? n - 1 : 0) + 2 * kLedgerGap;
}

QVariantList LedgerColumns::toVariant() const {
  QVariantList out;
  for (const LedgerColumn& column : columns_) {
    // The view's record holds a plain int, so -1 stands for a missing width.
    out.append(QVariant::fromValue(
        LedgerColumnView{column.label, column.width.value_or(-1), column.flex, column.numeric}));
  }
  return out;
}

// amountCells() fills these columns by position, so the two must change together.
std::vector<LedgerColumn> LedgerColumns::amountColumns(const QString& firstLabel, bool redevance) {
  std::vector<LedgerColumn> out{{firstLabel, kAmountWidth, 1, true},
                                numeric(u"CCAM", kAmountWidth),
                                numeric(u"Total", kAmountWidth)};
  if (redevance) {
    out.push_back(numeric(u"Taux", kRateWidth));
    out.push_back(numeric(u"Redevance", kAmountWidth));
    out.push_back(numeric(u"Net", kAmountWidth));
  }
  out.push_back(numeric(u"À encaisser", kToCollectWidth));
  return out;
}

LedgerColumns LedgerColumns::recap(bool redevance) {
  std::vector<LedgerColumn> out{{QStringLiteral("Période"), std::nullopt, kNameFlex, false},
                                numeric(u"Interventions", kCountWidth)};
  for (auto& column : amountColumns(QStringLiteral("Dépassements"), redevance)) {
    out.push_back(std::move(column));
  }
  return LedgerColumns(std::move(out));
}

LedgerColumns LedgerColumns::detail(bool redevance) {
  std::vector<LedgerColumn> out{{QStringLiteral("Date"), kDateWidth, 1, false},
                                {QStringLiteral("Patient"), std::nullopt, kNameFlex, false}};
  for (auto& column : amountColumns(QStringLiteral("Dépassement"), redevance)) {
    out.push_back(std::move(column));
  }
  return LedgerColumns(std::move(out));
}

// The flexible column takes the place of Date and Patient; the amount widths equal those of
// detail(), so the figures can line up.
LedgerColumns LedgerColumns::detailGroup(bool redevance) {
  std::vector<LedgerColumn> out{{QString(), std::nullopt, 1, false}};
  for (auto& column : amountColumns(QStringLiteral("Dépassement"), redevance)) {
    out.push_back(std::move(column));
  }
  return LedgerColumns(std::move(out));
}

}  // namespace tavrel::client::accounting
