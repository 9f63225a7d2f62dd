/*
 * Gives QML the icon font's family name and one text property per icon. The class keeps no state:
 * each icon getter looks its glyph up in the icon table by a fixed key, and the family comes from
 * the same header. A QML text therefore needs two reads that belong together, the glyph for its
 * text and the family for its font, since the glyph draws the icon only in that font.
 */
#pragma once

// The icon glyphs for QML: `AppIcons.check` is the text that draws the check
// mark in `AppIcons.family`. The weight of the icon (300, 500, 600) is the
// font weight of the text that shows it.
//
// Constant; GUI thread for the QML singleton.

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "client/design_system/icon_table.h"

namespace tavrel::design_system {

// An icon needs three things that agree: a property, its getter and a key in the icon table. The
// key is a plain string, so the compiler does not notice a misspelt one. CONSTANT means there is
// no change signal, so a binding keeps the value it read first; a getter must go on returning the
// same text for the life of the object.
class AppIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString family READ family CONSTANT FINAL)
  Q_PROPERTY(QString check READ check CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString chevronRight READ chevronRight CONSTANT FINAL)
  Q_PROPERTY(QString chevronDown READ chevronDown CONSTANT FINAL)
  Q_PROPERTY(QString calendar READ calendar CONSTANT FINAL)
  Q_PROPERTY(QString search READ search CONSTANT FINAL)
  Q_PROPERTY(QString add READ add CONSTANT FINAL)
  Q_PROPERTY(QString visibility READ visibility CONSTANT FINAL)
  Q_PROPERTY(QString visibilityOff READ visibilityOff CONSTANT FINAL)
  Q_PROPERTY(QString backspace READ backspace CONSTANT FINAL)
  Q_PROPERTY(QString info READ info CONSTANT FINAL)
  Q_PROPERTY(QString success READ success CONSTANT FINAL)
  Q_PROPERTY(QString warning READ warning CONSTANT FINAL)
  Q_PROPERTY(QString error READ error CONSTANT FINAL)
  Q_PROPERTY(QString errorBanner READ errorBanner CONSTANT FINAL)
  Q_PROPERTY(QString copy READ copy CONSTANT FINAL)
  Q_PROPERTY(QString lock READ lock CONSTANT FINAL)
  Q_PROPERTY(QString settings READ settings CONSTANT FINAL)
  Q_PROPERTY(QString more READ more CONSTANT FINAL)
  Q_PROPERTY(QString moreHorizontal READ moreHorizontal CONSTANT FINAL)
  Q_PROPERTY(QString fingerprint READ fingerprint CONSTANT FINAL)
  Q_PROPERTY(QString journal READ journal CONSTANT FINAL)
  Q_PROPERTY(QString event READ eventGlyph CONSTANT FINAL)
  Q_PROPERTY(QString edit READ edit CONSTANT FINAL)
  Q_PROPERTY(QString remove READ remove CONSTANT FINAL)
  Q_PROPERTY(QString removeCircle READ removeCircle CONSTANT FINAL)
  Q_PROPERTY(QString payments READ payments CONSTANT FINAL)
  Q_PROPERTY(QString badge READ badge CONSTANT FINAL)
  Q_PROPERTY(QString description READ description CONSTANT FINAL)
  Q_PROPERTY(QString chevronLeft READ chevronLeft CONSTANT FINAL)

 public:
  // The default argument lets the QML engine create the singleton itself, one for each engine.
  explicit AppIcons(QObject* parent = nullptr) : QObject(parent) {}

  // The family is stored as narrow characters and widened as Latin-1, so it must hold no character
  // outside that set.
  QString family() const { return QString::fromLatin1(kIconFamily); }
  QString check() const { return iconGlyph("check"); }
  QString close() const { return iconGlyph("close"); }
  QString chevronRight() const { return iconGlyph("chevronRight"); }
  QString chevronDown() const { return iconGlyph("chevronDown"); }
  QString calendar() const { return iconGlyph("calendar"); }
  QString search() const { return iconGlyph("search"); }
  QString add() const { return iconGlyph("add"); }
  QString visibility() const { return iconGlyph("visibility"); }
  QString visibilityOff() const { return iconGlyph("visibilityOff"); }
  QString backspace() const { return iconGlyph("backspace"); }
  QString info() const { return iconGlyph("info"); }
  QString success() const { return iconGlyph("success"); }
  QString warning() const { return iconGlyph("warning"); }
  QString error() const { return iconGlyph("error"); }
  QString errorBanner() const { return iconGlyph("errorBanner"); }
  QString copy() const { return iconGlyph("copy"); }
  QString lock() const { return iconGlyph("lock"); }
  QString settings() const { return iconGlyph("settings"); }
  QString more() const { return iconGlyph("more"); }
  QString moreHorizontal() const { return iconGlyph("moreHorizontal"); }
  QString fingerprint() const { return iconGlyph("fingerprint"); }
  QString journal() const { return iconGlyph("journal"); }
  // The one getter not named after its property. A method called event() would hide
  // QObject::event(QEvent*), the virtual function that receives the object's events. QML still
  // reads it as AppIcons.event, and the table key is "event" too.
  QString eventGlyph() const { return iconGlyph("event"); }
  QString edit() const { return iconGlyph("edit"); }
  QString remove() const { return iconGlyph("remove"); }
  QString removeCircle() const { return iconGlyph("removeCircle"); }
  QString payments() const { return iconGlyph("payments"); }
  QString badge() const { return iconGlyph("badge"); }
  QString description() const { return iconGlyph("description"); }
  QString chevronLeft() const { return iconGlyph("chevronLeft"); }
};

}  // namespace tavrel::design_system
