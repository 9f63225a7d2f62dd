#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "client/foundation/bridge/client_records.h"

// What the compliance flag beside a procedure shows: nothing when no
// finding needs attention; else the danger mark when one of them forbids
// the fee, the warning mark otherwise, with their lines joined by line
// breaks as tooltip and accessible name.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::compliance {

class ComplianceFlagState {
  Q_GADGET
  QML_VALUE_TYPE(complianceFlagState)
  Q_PROPERTY(bool shown READ shown CONSTANT FINAL)
  Q_PROPERTY(bool danger READ danger CONSTANT FINAL)
  Q_PROPERTY(QString text READ text CONSTANT FINAL)

 public:
  ComplianceFlagState() = default;
  // A shown flag from its mark and its lines.
  ComplianceFlagState(bool danger, QString text)
      : shown_(true), danger_(danger), text_(std::move(text)) {}
  static ComplianceFlagState of(const bridge::List<bridge::ComplianceFinding>& findings);

  bool shown() const { return shown_; }
  bool danger() const { return danger_; }
  QString text() const { return text_; }
  bool operator==(const ComplianceFlagState&) const = default;

 private:
  bool shown_ = false;
  bool danger_ = false;
  QString text_;
};

}  // namespace tavrel::client::compliance
