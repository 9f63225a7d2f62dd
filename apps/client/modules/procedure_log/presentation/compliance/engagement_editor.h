#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/compliance/engagement_rows.h"

// The rows of the engagement dialog while it is open: one per dated
// engagement step, each with an identity that stays with it for the life
// of the dialog (so a row's fields keep their text when another row goes).
// The result is the rows sorted by date as steps, or none while a row
// lacks its date or a rate, or while two rows share a date; with no rows
// it is the empty list.
//
// Thread rules: the application's thread only.
namespace tavrel::client::compliance {

class EngagementEditor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the compliance page.")
  // The rows, changed in place, so that the dialog keeps each row's fields
  // while they are typed into.
  Q_PROPERTY(tavrel::client::compliance::EngagementRows* rows READ rowModel CONSTANT FINAL)
  Q_PROPERTY(bool duplicateDates READ duplicateDates NOTIFY duplicateDatesChanged FINAL)
  Q_PROPERTY(bool limitReached READ limitReached NOTIFY limitReachedChanged FINAL)
  Q_PROPERTY(QString limitText READ limitText CONSTANT FINAL)
  Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)

 public:
  explicit EngagementEditor(const bridge::EngagementState& state, QObject* parent = nullptr);

  const std::vector<EngagementRow>& rows() const { return rows_->rows(); }
  EngagementRows* rowModel() const { return rows_; }
  bool duplicateDates() const;
  bool limitReached() const { return rows().size() >= maxRows_; }
  QString limitText() const;
  std::optional<std::vector<bridge::EngagementStep>> result() const;
  bool canSave() const { return result().has_value(); }

  Q_INVOKABLE void addRow();
  Q_INVOKABLE void removeRow(int identity);
  // An invalid date, or a rate below 0, clears the value.
  Q_INVOKABLE void setStart(int identity, const QDate& day);
  Q_INVOKABLE void setMaxOverFeeRate(int identity, int basisPoints);
  Q_INVOKABLE void setMinOpposableRate(int identity, int basisPoints);

 signals:
  // Each when a change of the rows changed its value.
  void duplicateDatesChanged();
  void limitReachedChanged();
  void canSaveChanged();

 private:
  // After a change of the rows: notifies each property whose value it
  // changed.
  void announce();

  // A child of the editor.
  EngagementRows* const rows_;
  std::size_t maxRows_;
  int nextIdentity_;
  // The values last told.
  bool duplicateDates_ = false;
  bool limitReached_ = false;
  bool canSave_ = false;
};

// The payment-delay dialog's entry: valid when it reads as a whole number
// from 0 to the largest delay.
class PaymentDelayEntry {
 public:
  explicit PaymentDelayEntry(quint16 maxDays) : maxDays_(maxDays) {}

  std::optional<quint16> valueOf(const QString& text) const;
  // "jour" or "jours" for the valid value, else for the largest delay.
  QString unitOf(const QString& text) const;
  // The error under a non-empty invalid entry; empty otherwise.
  QString errorOf(const QString& text) const;

 private:
  quint16 maxDays_;
};

}  // namespace tavrel::client::compliance
