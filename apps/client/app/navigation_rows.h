#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariant>
#include <QVariantList>

// What the shell's navigation shows, as the navigator builds it from the
// edition's sections: a destination, a section of the sidebar, an item of
// the compact bottom bar and a row of its "Plus" sheet. The bar's items and
// the sheet's rows hold the fields the kit's BottomNav and NavSheet read.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::app {

// A destination: its route, its icon's glyph, its label and whether it
// shows the to-do badge.
struct NavDestination {
  Q_GADGET
  QML_VALUE_TYPE(navDestination)
  Q_PROPERTY(QString route MEMBER route FINAL)
  Q_PROPERTY(QString icon MEMBER icon FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(bool hasBadge MEMBER hasBadge FINAL)

 public:
  QString route;
  QString icon;
  QString label;
  bool hasBadge = false;

  friend bool operator==(const NavDestination&, const NavDestination&) = default;
};

// A section of the sidebar: its id, its title and its destinations
// (NavDestination values).
struct NavSection {
  Q_GADGET
  QML_VALUE_TYPE(navSection)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QVariantList destinations MEMBER destinations FINAL)

 public:
  QString id;
  QString title;
  QVariantList destinations;

  friend bool operator==(const NavSection&, const NavSection&) = default;
};

// An item of the bottom bar: a destination's route, or "" for "Plus"; its
// badge's count (a number, or invalid for none) and tone.
struct BottomNavItem {
  Q_GADGET
  QML_VALUE_TYPE(bottomNavItem)
  Q_PROPERTY(QString route MEMBER route FINAL)
  Q_PROPERTY(QString icon MEMBER icon FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QVariant count MEMBER count FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)

 public:
  QString route;
  QString icon;
  QString label;
  QVariant count;
  QString tone;

  friend bool operator==(const BottomNavItem&, const BottomNavItem&) = default;
};

// A row of the "Plus" sheet: the destination's route as the value the sheet
// gives back, whether it is the active one, its badge's count (a number, or
// invalid for none) and tone.
struct NavSheetEntry {
  Q_GADGET
  QML_VALUE_TYPE(navSheetEntry)
  Q_PROPERTY(QString value MEMBER value FINAL)
  Q_PROPERTY(QString icon MEMBER icon FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(bool selected MEMBER selected FINAL)
  Q_PROPERTY(QVariant count MEMBER count FINAL)
  Q_PROPERTY(QString tone MEMBER tone FINAL)

 public:
  QString value;
  QString icon;
  QString label;
  bool selected = false;
  QVariant count;
  QString tone;

  friend bool operator==(const NavSheetEntry&, const NavSheetEntry&) = default;
};

}  // namespace tavrel::client::app
