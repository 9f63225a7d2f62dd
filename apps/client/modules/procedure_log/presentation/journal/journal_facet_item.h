#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// One value of a column filter as its menu or sheet section shows it.
//
// Thread rules: a value; any thread.
namespace tavrel::client::journal {

struct JournalFacetItem {
  Q_GADGET
  QML_VALUE_TYPE(journalFacetItem)

  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int count MEMBER count FINAL)
  // The not-filled-in value.
  Q_PROPERTY(bool muted MEMBER muted FINAL)
  Q_PROPERTY(bool checked MEMBER checked FINAL)
  Q_PROPERTY(QString accessibleName MEMBER accessibleName FINAL)

 public:
  QString label;
  int count = 0;
  bool muted = false;
  bool checked = false;
  QString accessibleName;

  friend bool operator==(const JournalFacetItem&, const JournalFacetItem&) = default;
};

}  // namespace tavrel::client::journal
