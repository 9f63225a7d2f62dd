#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>

// What the collection desk lists beside the procedures: the payments
// recorded during the session, newest first, and the opened procedure's
// priced acts with their modifiers.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::collection {

// A payment recorded during the session: the patient, the amount and the
// payment's index among the session's payments, which undoes it.
struct RecordedPaymentRow {
  Q_GADGET
  QML_VALUE_TYPE(recordedPaymentRow)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(int index MEMBER index FINAL)

 public:
  QString name;
  QString amount;
  int index = 0;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const RecordedPaymentRow&, const RecordedPaymentRow&) = default;
};

// A modifier applied to an act: its letter and its label.
struct AppliedModifierBadge {
  Q_GADGET
  QML_VALUE_TYPE(appliedModifierBadge)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QString code;
  QString label;

  friend bool operator==(const AppliedModifierBadge&, const AppliedModifierBadge&) = default;
};

// A priced act of the opened procedure: its code, label and side (empty
// for none), its modifiers (of appliedModifierBadge), its amount ("—"
// when not priced) and the tooltip of an act without one.
struct CollectionActRow {
  Q_GADGET
  QML_VALUE_TYPE(collectionActRow)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString side MEMBER side FINAL)
  Q_PROPERTY(QVariantList modifiers MEMBER modifiers FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool priced MEMBER priced FINAL)
  Q_PROPERTY(QString amountTooltip MEMBER amountTooltip FINAL)

 public:
  QString code;
  QString label;
  QString side;
  QVariantList modifiers;
  QString amount;
  bool priced = false;
  QString amountTooltip;

  friend bool operator==(const CollectionActRow&, const CollectionActRow&) = default;
};

}  // namespace tavrel::client::collection
