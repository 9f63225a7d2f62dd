#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>

// One line of the kit's notices and badges: its text and its tone, one of
// the kit's tones ("info", "success", "warning", "danger", "neutral").
//
// Thread rules: a value; any thread.
namespace tavrel::design_system {

struct ToneNotice {
  Q_GADGET
  QML_VALUE_TYPE(toneNotice)

  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)

 public:
  QString text;
  QString tone;

  friend bool operator==(const ToneNotice&, const ToneNotice&) = default;
};

}  // namespace tavrel::design_system
