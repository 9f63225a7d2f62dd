#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>

// What the accounting page shows of a report: the ledgers' columns, cells
// and recap lines, the period cards with their amount lines, a detailed
// line's label/value pairs, the notices with their actions, and the recap
// and the receipts that hold them. The texts are made by the view model; these only carry them.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::accounting {

// A ledger's column: its label, its width (-1 when flexible, sharing the
// rest by `flex`) and whether its cells are right-aligned figures.
struct LedgerColumnView {
  Q_GADGET
  QML_VALUE_TYPE(ledgerColumnView)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int width MEMBER width FINAL)
  Q_PROPERTY(int flex MEMBER flex FINAL)
  Q_PROPERTY(bool numeric MEMBER numeric FINAL)

 public:
  QString label;
  int width = -1;
  int flex = 1;
  bool numeric = false;

  friend bool operator==(const LedgerColumnView&, const LedgerColumnView&) = default;
};

// One cell of a ledger line: "—" muted where the figure needs a billing
// profile that is not set; strong on the group and total lines.
struct LedgerCell {
  Q_GADGET
  QML_VALUE_TYPE(ledgerCell)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(bool muted MEMBER muted FINAL)
  Q_PROPERTY(bool strong MEMBER strong FINAL)

 public:
  QString text;
  bool muted = false;
  bool strong = false;

  friend bool operator==(const LedgerCell&, const LedgerCell&) = default;
};

// A line of the recap by period: a LedgerCell per column; the last line
// of the recap is its total.
struct RecapRow {
  Q_GADGET
  QML_VALUE_TYPE(recapRow)
  Q_PROPERTY(QVariantList cells MEMBER cells FINAL)
  Q_PROPERTY(bool total MEMBER total FINAL)

 public:
  QVariantList cells;
  bool total = false;

  friend bool operator==(const RecapRow&, const RecapRow&) = default;
};

// A line of a totals panel or of the receipts: its label and amount,
// emphasised on the total, muted where the amount needs a billing profile.
struct AccountingAmountLine {
  Q_GADGET
  QML_VALUE_TYPE(accountingAmountLine)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool emphasis MEMBER emphasis FINAL)
  Q_PROPERTY(bool muted MEMBER muted FINAL)

 public:
  QString label;
  QString amount;
  bool emphasis = false;
  bool muted = false;

  friend bool operator==(const AccountingAmountLine&, const AccountingAmountLine&) = default;
};

// A period's card, where the recap is too narrow for a table: the period,
// its count and an AccountingAmountLine per total.
struct RecapPeriodCard {
  Q_GADGET
  QML_VALUE_TYPE(recapPeriodCard)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
  Q_PROPERTY(QVariantList lines MEMBER lines FINAL)

 public:
  QString title;
  QString subtitle;
  QVariantList lines;

  friend bool operator==(const RecapPeriodCard&, const RecapPeriodCard&) = default;
};

// A figure of a procedure's card in the detailed ledger.
struct LedgerPair {
  Q_GADGET
  QML_VALUE_TYPE(ledgerPair)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString value MEMBER value FINAL)
  Q_PROPERTY(bool muted MEMBER muted FINAL)

 public:
  QString label;
  QString value;
  bool muted = false;

  friend bool operator==(const LedgerPair&, const LedgerPair&) = default;
};

// A button under a notice: a route ("/procedures?filter=…") or "profile"
// (the billing-profile dialog).
struct AccountingNoticeAction {
  Q_GADGET
  QML_VALUE_TYPE(accountingNoticeAction)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString target MEMBER target FINAL)

 public:
  QString label;
  QString target;

  friend bool operator==(const AccountingNoticeAction&, const AccountingNoticeAction&) = default;
};

// A warning about the report's figures, with its AccountingNoticeActions.
struct AccountingNotice {
  Q_GADGET
  QML_VALUE_TYPE(accountingNotice)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(QVariantList actions MEMBER actions FINAL)

 public:
  QString text;
  QVariantList actions;

  friend bool operator==(const AccountingNotice&, const AccountingNotice&) = default;
};

// The recap by period: its columns (a LedgerColumnView each), the width
// from which it is drawn as a table, a RecapRow per period then the total
// line, and a RecapPeriodCard per period.
struct AccountingRecap {
  Q_GADGET
  QML_VALUE_TYPE(accountingRecap)
  Q_PROPERTY(QVariantList columns MEMBER columns FINAL)
  Q_PROPERTY(int minWidth MEMBER minWidth FINAL)
  Q_PROPERTY(QVariantList rows MEMBER rows FINAL)
  Q_PROPERTY(QVariantList cards MEMBER cards FINAL)

 public:
  QVariantList columns;
  int minWidth = 0;
  QVariantList rows;
  QVariantList cards;

  friend bool operator==(const AccountingRecap&, const AccountingRecap&) = default;
};

// The payments dated in the period: shown from the first one, their
// count, an AccountingAmountLine per kind received, and their total.
struct AccountingReceiptsView {
  Q_GADGET
  QML_VALUE_TYPE(accountingReceiptsView)
  Q_PROPERTY(bool shown MEMBER shown FINAL)
  Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
  Q_PROPERTY(QVariantList lines MEMBER lines FINAL)
  Q_PROPERTY(QString total MEMBER total FINAL)

 public:
  bool shown = false;
  QString subtitle;
  QVariantList lines;
  QString total;

  friend bool operator==(const AccountingReceiptsView&, const AccountingReceiptsView&) = default;
};

}  // namespace tavrel::client::accounting
