#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>

// One of the header's period chips or comparison menu items: its label and
// whether it is the one in force. The controller lists them in the order of
// their wire values, which the view hands back by index.
//
// Thread rules: a value; any thread.
namespace tavrel::client::procedure_log::analytics {

struct PeriodOption {
  Q_GADGET
  QML_VALUE_TYPE(analyticsPeriodOption)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(bool selected MEMBER selected FINAL)

 public:
  QString label;
  bool selected = false;

  friend bool operator==(const PeriodOption&, const PeriodOption&) = default;
};

}  // namespace tavrel::client::procedure_log::analytics
