#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>

// What the compliance page lists: each step of the stored engagement with
// its two rates, and the obligations by section, each with the date it
// applies from as a badge.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::compliance {

// One dated step of the engagement: from when it applies, the highest
// over-fee rate and the lowest share at the opposable tariff.
struct EngagementStepRow {
  Q_GADGET
  QML_VALUE_TYPE(engagementStepRow)
  Q_PROPERTY(QString start MEMBER start FINAL)
  Q_PROPERTY(QString overFee MEMBER overFee FINAL)
  Q_PROPERTY(QString opposable MEMBER opposable FINAL)

 public:
  QString start;
  QString overFee;
  QString opposable;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const EngagementStepRow&, const EngagementStepRow&) = default;
};

// One obligation: its title, the date it applies from (empty when it
// applies already) and its text.
struct ObligationRow {
  Q_GADGET
  QML_VALUE_TYPE(obligationRow)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString badge MEMBER badge FINAL)
  Q_PROPERTY(QString body MEMBER body FINAL)

 public:
  QString title;
  QString badge;
  QString body;

  friend bool operator==(const ObligationRow&, const ObligationRow&) = default;
};

// A section of obligations and its rows, of obligationRow.
struct ObligationSection {
  Q_GADGET
  QML_VALUE_TYPE(obligationSection)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QVariantList rows MEMBER rows FINAL)

 public:
  QString title;
  QVariantList rows;

  friend bool operator==(const ObligationSection&, const ObligationSection&) = default;
};

}  // namespace tavrel::client::compliance
