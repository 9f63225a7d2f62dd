#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>

// One chapter of the listing's breadcrumb: its id, its code (the crumb's
// text), its label (the tooltip) and whether it is the chapter listed,
// which the crumb does not open.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::procedure_log::ccam {

struct CcamCrumb {
  Q_GADGET
  QML_VALUE_TYPE(ccamCrumb)
  Q_PROPERTY(quint32 id MEMBER id FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(bool current MEMBER current FINAL)

 public:
  quint32 id = 0;
  QString code;
  QString label;
  bool current = false;

  // Equal paths are not announced again.
  friend bool operator==(const CcamCrumb&, const CcamCrumb&) = default;
};

}  // namespace tavrel::client::procedure_log::ccam
