#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>
#include <utility>

#include "client/modules/procedure_log/domain/billed_act_view.h"

// What a list of billed acts shows of each act, in billing order: its
// position among the procedure's acts, its tile's view and the acts often
// billed with it that it suggests.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::billing {

// An act often billed with another: its code and label.
struct ActSuggestionView {
  Q_GADGET
  QML_VALUE_TYPE(actSuggestionView)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QString code;
  QString label;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const ActSuggestionView&, const ActSuggestionView&) = default;
};

class BilledActRow {
  Q_GADGET
  QML_VALUE_TYPE(billedActRow)
  // The act's index among the procedure's acts, not in billing order.
  Q_PROPERTY(int position READ position CONSTANT FINAL)
  Q_PROPERTY(tavrel::client::billing::BilledActView view READ view CONSTANT FINAL)
  // Of actSuggestionView.
  Q_PROPERTY(QVariantList suggestions READ suggestions CONSTANT FINAL)

 public:
  BilledActRow() = default;
  BilledActRow(int position, BilledActView view, QVariantList suggestions)
      : position_(position), view_(std::move(view)), suggestions_(std::move(suggestions)) {}

  int position() const { return position_; }
  const BilledActView& view() const { return view_; }
  const QVariantList& suggestions() const { return suggestions_; }

  friend bool operator==(const BilledActRow&, const BilledActRow&) = default;

 private:
  int position_ = 0;
  BilledActView view_;
  QVariantList suggestions_;
};

}  // namespace tavrel::client::billing
