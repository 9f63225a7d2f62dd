#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "client/modules/procedure_log/domain/compliance_flag_state.h"

// How one journal row reads in one column, as the cell delegate lays it
// out: every cell has a kind, a text ("—" for no value), `muted`,
// `numeric` (tabular figures), `alignEnd` and a tooltip (empty for none);
// the other kinds fill what they draw besides (the tag chips, the badge's
// tone and icon, the over-fee's markers, the payment status). A cell made
// by default is an empty text cell.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::journal {

// One tag of a row: its label, its colour's name ("gray" without one) and
// its hue, the colour's wire index, which the palette's hues follow.
struct JournalTagChip {
  Q_GADGET
  QML_VALUE_TYPE(journalTagChip)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString color MEMBER color FINAL)
  Q_PROPERTY(int hue MEMBER hue FINAL)

 public:
  QString label;
  QString color;
  int hue = 0;

  friend bool operator==(const JournalTagChip&, const JournalTagChip&) = default;
};

// A follow-up or adverse-event badge: whether it shows, its text, its
// tone (one of the kit's tones), whether it carries the warning icon, and
// its tooltip.
struct JournalBadge {
  Q_GADGET
  QML_VALUE_TYPE(journalBadge)
  Q_PROPERTY(bool shown MEMBER shown FINAL)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)
  Q_PROPERTY(bool icon MEMBER icon FINAL)
  Q_PROPERTY(QString tooltip MEMBER tooltip FINAL)

 public:
  bool shown = false;
  QString text;
  QString tone;
  bool icon = false;
  QString tooltip;

  friend bool operator==(const JournalBadge&, const JournalBadge&) = default;
};

struct JournalCellView {
  Q_GADGET
  QML_VALUE_TYPE(journalCellView)
  // A Kind; Qt 6.4's value types hand an enumeration property to QML as
  // an opaque value, where a number compares with the kinds' values.
  Q_PROPERTY(int kind READ kindValue FINAL)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(bool muted MEMBER muted FINAL)
  Q_PROPERTY(bool numeric MEMBER numeric FINAL)
  Q_PROPERTY(bool alignEnd MEMBER alignEnd FINAL)
  // The patient's name, when there is one.
  Q_PROPERTY(bool strong MEMBER strong FINAL)
  Q_PROPERTY(QString tooltip MEMBER tooltip FINAL)
  // Tags: the JournalTagChip values, in the record's order.
  Q_PROPERTY(QVariantList tags MEMBER tags FINAL)
  // Over-fee: the incomplete-billing marker and its tooltip, and the
  // compliance flag.
  Q_PROPERTY(bool billingIncomplete MEMBER billingIncomplete FINAL)
  Q_PROPERTY(QString billingIncompleteTooltip MEMBER billingIncompleteTooltip FINAL)
  Q_PROPERTY(
      tavrel::client::compliance::ComplianceFlagState complianceFlag MEMBER complianceFlag FINAL)
  // Payment: the status's wire index.
  Q_PROPERTY(int status MEMBER status FINAL)
  // Follow-up and adverse event: the badge's tone and icon.
  Q_PROPERTY(QString tone MEMBER tone FINAL)
  Q_PROPERTY(bool icon MEMBER icon FINAL)

 public:
  // What the cell draws.
  enum Kind : int { Text, Tags, OverFee, Payment, FollowUp, Adverse };
  Q_ENUM(Kind)

  Kind kind = Text;
  QString text;
  bool muted = false;
  bool numeric = false;
  bool alignEnd = false;
  bool strong = false;
  QString tooltip;
  QVariantList tags;
  bool billingIncomplete = false;
  QString billingIncompleteTooltip;
  compliance::ComplianceFlagState complianceFlag;
  int status = 0;
  QString tone;
  bool icon = false;

  int kindValue() const { return kind; }

  friend bool operator==(const JournalCellView&, const JournalCellView&) = default;
};

// The cell's kinds by name for QML (`JournalCellKind.OverFee`), which
// takes a lowercase name after a type for a property.
namespace JournalCellKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tavrel::client::journal::JournalCellView)
QML_NAMED_ELEMENT(JournalCellKind)
}  // namespace JournalCellKindForeign

// The compact list's card of a row.
struct JournalCardView {
  Q_GADGET
  QML_VALUE_TYPE(journalCardView)
  Q_PROPERTY(QString date MEMBER date FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  // The pathologies, then the surgeries, " · " apart.
  Q_PROPERTY(QString summary MEMBER summary FINAL)
  // Empty without an over-fee.
  Q_PROPERTY(QString overFee MEMBER overFee FINAL)
  Q_PROPERTY(
      tavrel::client::compliance::ComplianceFlagState complianceFlag MEMBER complianceFlag FINAL)
  // The payment status's wire index and its text.
  Q_PROPERTY(int paymentStatus MEMBER paymentStatus FINAL)
  Q_PROPERTY(QString paymentText MEMBER paymentText FINAL)
  Q_PROPERTY(tavrel::client::journal::JournalBadge followUp MEMBER followUp FINAL)
  Q_PROPERTY(tavrel::client::journal::JournalBadge adverse MEMBER adverse FINAL)

 public:
  QString date;
  QString name;
  QString summary;
  QString overFee;
  compliance::ComplianceFlagState complianceFlag;
  int paymentStatus = 0;
  QString paymentText;
  JournalBadge followUp;
  JournalBadge adverse;

  friend bool operator==(const JournalCardView&, const JournalCardView&) = default;
};

}  // namespace tavrel::client::journal
