#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "client/modules/procedure_log/presentation/todo/todo_texts.h"

// The to-do page's fixed texts for its QML (`TodoTexts.title`), read from
// todo_texts.h.
//
// Thread rules: the application's thread only.
namespace tavrel::client::todo {

// The properties are CONSTANT and have no change signal: a binding that has read one is not told
// of a later change, so these texts must stay the same while the application runs. The QML engine
// makes the singleton itself, which needs the class to stay default constructible.
class TodoTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString title READ title CONSTANT FINAL)
  Q_PROPERTY(QString profileMissing READ profileMissing CONSTANT FINAL)
  Q_PROPERTY(QString defineProfile READ defineProfile CONSTANT FINAL)
  Q_PROPERTY(QString fullSheet READ fullSheet CONSTANT FINAL)
  Q_PROPERTY(QString pointsToFix READ pointsToFix CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString ignore READ ignore CONSTANT FINAL)
  Q_PROPERTY(QString restore READ restore CONSTANT FINAL)
  Q_PROPERTY(QString deleted READ deleted CONSTANT FINAL)
  Q_PROPERTY(QString undo READ undo CONSTANT FINAL)

 public:
  using QObject::QObject;

  static QString title() { return texts::title(); }
  static QString profileMissing() { return texts::profileMissing(); }
  static QString defineProfile() { return texts::defineProfile(); }
  static QString fullSheet() { return texts::fullSheet(); }
  static QString pointsToFix() { return texts::pointsToFix(); }
  static QString close() { return texts::close(); }
  static QString ignore() { return texts::ignore(); }
  static QString restore() { return texts::restore(); }
  static QString deleted() { return texts::deleted(); }
  static QString undo() { return texts::undo(); }
};

}  // namespace tavrel::client::todo
