#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"

// What the to-do page shows row by row: a tile's badges, the filter chips
// and the open procedure's sections with their notices. The texts are
// made by the view model and the rows model; these only carry them.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::todo {

// A badge of a tile: an open point's label in its severity's tone
// ("neutral" for the ignored ones), or "À jour" with the check icon.
struct TodoBadge {
  Q_GADGET
  QML_VALUE_TYPE(todoBadge)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)
  // "check", or empty without an icon.
  Q_PROPERTY(QString icon MEMBER icon FINAL)

 public:
  QString label;
  QString tone;
  QString icon;

  friend bool operator==(const TodoBadge&, const TodoBadge&) = default;
};

// A filter chip: the filter's wire index, its label, its count (none
// until the listing is known) and whether it is the filter shown.
struct TodoFilterChip {
  Q_GADGET
  QML_VALUE_TYPE(todoFilterChip)
  Q_PROPERTY(int filter MEMBER filter FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QVariant count MEMBER count FINAL)
  Q_PROPERTY(bool selected MEMBER selected FINAL)

 public:
  int filter = 0;
  QString label;
  QVariant count;
  bool selected = false;

  friend bool operator==(const TodoFilterChip&, const TodoFilterChip&) = default;
};

// A notice of the open procedure's panel: its text and tone, the button
// under it and the key of the point it acts on.
struct TodoNotice {
  Q_GADGET
  QML_VALUE_TYPE(todoNotice)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)
  Q_PROPERTY(tavrel::client::todo::TodoViewModel::NoticeAction action MEMBER action FINAL)
  Q_PROPERTY(QString key MEMBER key FINAL)

 public:
  QString text;
  QString tone;
  TodoViewModel::NoticeAction action = TodoViewModel::NoAction;
  QString key;

  friend bool operator==(const TodoNotice&, const TodoNotice&) = default;
};

// A section of the panel: its name ("billing", "payment", "followUp"),
// which picks the editor card under it and names its item, and a
// TodoNotice per point.
struct TodoPanelSection {
  Q_GADGET
  QML_VALUE_TYPE(todoPanelSection)
  Q_PROPERTY(QString section MEMBER section FINAL)
  Q_PROPERTY(QVariantList notices MEMBER notices FINAL)

 public:
  QString section;
  QVariantList notices;

  friend bool operator==(const TodoPanelSection&, const TodoPanelSection&) = default;
};

}  // namespace tavrel::client::todo
