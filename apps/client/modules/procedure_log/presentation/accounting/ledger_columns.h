#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

// The columns of the accounting ledgers (the recap by period and the
// detail by procedure), and the width from which a ledger is drawn as a
// table rather than as cards: every fixed width, 160 for a flexible
// column, 12 between neighbours and 12 at each end.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::accounting {

struct LedgerColumn {
  QString label;
  std::optional<int> width;  // none: flexible, sharing the rest by `flex`
  int flex = 1;
  bool numeric = false;
};

inline constexpr int kLedgerGap = 12;
inline constexpr int kFlexibleMinWidth = 160;

class LedgerColumns {
 public:
  explicit LedgerColumns(std::vector<LedgerColumn> columns) : columns_(std::move(columns)) {}

  const std::vector<LedgerColumn>& columns() const { return columns_; }
  int minWidth() const;
  // For the view: a LedgerColumnView each.
  QVariantList toVariant() const;

  // The amount columns after `firstLabel`; the rate, redevance and net
  // only with redevance columns.
  static std::vector<LedgerColumn> amountColumns(const QString& firstLabel, bool redevance);
  // Période, Interventions, then the amounts from "Dépassements".
  static LedgerColumns recap(bool redevance);
  // Date, Patient, then the amounts from "Dépassement".
  static LedgerColumns detail(bool redevance);
  // The detail's group lines: one unlabelled flexible column, then the
  // same amounts.
  static LedgerColumns detailGroup(bool redevance);

 private:
  std::vector<LedgerColumn> columns_;
};

}  // namespace tavrel::client::accounting
