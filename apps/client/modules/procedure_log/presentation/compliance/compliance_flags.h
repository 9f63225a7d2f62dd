#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "client/modules/procedure_log/domain/compliance_flag_state.h"

// The compliance flag QML gives where there is no procedure's flag: the
// empty one, which shows nothing. A flag property of a value type takes no
// null.
//
// Thread rules: the application's thread only.
namespace tavrel::client::compliance {

class ComplianceFlags : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(tavrel::client::compliance::ComplianceFlagState none READ none CONSTANT FINAL)

 public:
  using QObject::QObject;

  static ComplianceFlagState none() { return {}; }
};

}  // namespace tavrel::client::compliance
