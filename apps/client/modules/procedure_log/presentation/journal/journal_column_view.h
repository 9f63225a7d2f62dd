#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>

#include "client/modules/procedure_log/presentation/journal/journal_query.h"

// The journal table's shown columns laid out in the width available, as
// the header and the rows read them.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::journal {

// One shown column: its storage key, French title, resolved width, the
// sort its header sets (NoSort for none), its filter's name (empty for
// none) and whether it holds figures.
struct JournalColumnView {
  Q_GADGET
  QML_VALUE_TYPE(journalColumnView)
  Q_PROPERTY(QString key MEMBER key FINAL)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(double width MEMBER width FINAL)
  // A JournalQuery::Sort, as a number for QML (see JournalCellView's kind).
  Q_PROPERTY(int sort READ sortValue FINAL)
  Q_PROPERTY(QString filter MEMBER filter FINAL)
  Q_PROPERTY(bool numeric MEMBER numeric FINAL)

 public:
  QString key;
  QString title;
  double width = 0;
  JournalQuery::Sort sort = JournalQuery::NoSort;
  QString filter;
  bool numeric = false;

  int sortValue() const { return sort; }

  friend bool operator==(const JournalColumnView&, const JournalColumnView&) = default;
};

// The columns (JournalColumnView values, in order) and their total width.
struct JournalColumnsLayout {
  Q_GADGET
  QML_VALUE_TYPE(journalColumnsLayout)
  Q_PROPERTY(QVariantList columns MEMBER columns FINAL)
  Q_PROPERTY(double total MEMBER total FINAL)

 public:
  QVariantList columns;
  double total = 0;

  friend bool operator==(const JournalColumnsLayout&, const JournalColumnsLayout&) = default;
};

}  // namespace tavrel::client::journal
