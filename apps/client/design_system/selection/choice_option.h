#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariant>

// One item of the kit's selects, segmented choices and chips: the value the
// control gives back and its French label.
//
// Thread rules: a value; any thread.
namespace tavrel::design_system {

struct ChoiceOption {
  Q_GADGET
  QML_VALUE_TYPE(choiceOption)

  Q_PROPERTY(QVariant value MEMBER value FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QVariant value;
  QString label;

  friend bool operator==(const ChoiceOption&, const ChoiceOption&) = default;
};

}  // namespace tavrel::design_system
