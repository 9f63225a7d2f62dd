#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>

// The act sheet of the CCAM page as values for its QML: the header, the
// chapter path, the validity and the history, the prices in the user's
// grid and in every grid, the modifiers and the related acts. The lists
// hold the row types below; a badge is a toneNotice.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::procedure_log::ccam {

// A chapter of the act's path, indented by its depth (in pixels).
struct ActSheetChapter {
  Q_GADGET
  QML_VALUE_TYPE(actSheetChapter)
  Q_PROPERTY(quint32 id MEMBER id FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int indent MEMBER indent FINAL)

 public:
  quint32 id = 0;
  QString code;
  QString label;
  int indent = 0;

  friend bool operator==(const ActSheetChapter&, const ActSheetChapter&) = default;
};

// A version of the act: its period, its label when another, its price.
struct ActSheetVersion {
  Q_GADGET
  QML_VALUE_TYPE(actSheetVersion)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)

 public:
  QString title;
  QString label;
  QString amount;

  friend bool operator==(const ActSheetVersion&, const ActSheetVersion&) = default;
};

// A phase's price in the user's grid (empty without a grid), with its ages.
struct ActSheetPhase {
  Q_GADGET
  QML_VALUE_TYPE(actSheetPhase)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString ages MEMBER ages FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool unpriced MEMBER unpriced FINAL)

 public:
  QString label;
  QString ages;
  QString amount;
  bool unpriced = false;

  friend bool operator==(const ActSheetPhase&, const ActSheetPhase&) = default;
};

// A phase's price in one grid; the user's grid is highlighted.
struct ActSheetGridRow {
  Q_GADGET
  QML_VALUE_TYPE(actSheetGridRow)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int grid MEMBER grid FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool highlighted MEMBER highlighted FINAL)

 public:
  QString label;
  int grid = 0;
  QString amount;
  bool highlighted = false;

  friend bool operator==(const ActSheetGridRow&, const ActSheetGridRow&) = default;
};

// A phase's prices in every grid: rows of actSheetGridRow.
struct ActSheetGridGroup {
  Q_GADGET
  QML_VALUE_TYPE(actSheetGridGroup)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QVariantList rows MEMBER rows FINAL)

 public:
  QString label;
  QVariantList rows;

  friend bool operator==(const ActSheetGridGroup&, const ActSheetGridGroup&) = default;
};

// A modifier of an activity and its effect on the price (empty without a
// grid).
struct ActSheetModifier {
  Q_GADGET
  QML_VALUE_TYPE(actSheetModifier)
  Q_PROPERTY(QString letter MEMBER letter FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString effect MEMBER effect FINAL)

 public:
  QString letter;
  QString label;
  QString effect;

  friend bool operator==(const ActSheetModifier&, const ActSheetModifier&) = default;
};

// An activity's modifiers, of actSheetModifier, under the activity's name
// when several activities have some.
struct ActSheetModifierGroup {
  Q_GADGET
  QML_VALUE_TYPE(actSheetModifierGroup)
  Q_PROPERTY(QString heading MEMBER heading FINAL)
  Q_PROPERTY(QVariantList rows MEMBER rows FINAL)

 public:
  QString heading;
  QVariantList rows;

  friend bool operator==(const ActSheetModifierGroup&, const ActSheetModifierGroup&) = default;
};

// An act of a related-acts card.
struct RelatedAct {
  Q_GADGET
  QML_VALUE_TYPE(relatedAct)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)

 public:
  QString code;
  QString label;

  friend bool operator==(const RelatedAct&, const RelatedAct&) = default;
};

// A card of related acts: its title and its acts, of relatedAct.
struct RelatedActsCard {
  Q_GADGET
  QML_VALUE_TYPE(relatedActsCard)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QVariantList acts MEMBER acts FINAL)

 public:
  QString title;
  QVariantList acts;

  friend bool operator==(const RelatedActsCard&, const RelatedActsCard&) = default;
};

// The sheet: empty (no code) while no act is shown. The short label is
// empty when the same as the label; the versions are empty under two,
// else the latest first; `grid` is the user's grid's subtitle, empty
// without one.
struct ActSheet {
  Q_GADGET
  QML_VALUE_TYPE(actSheet)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString shortLabel MEMBER shortLabel FINAL)
  Q_PROPERTY(QVariantList badges MEMBER badges FINAL)
  Q_PROPERTY(QVariantList path MEMBER path FINAL)
  Q_PROPERTY(QString validity MEMBER validity FINAL)
  Q_PROPERTY(QVariantList versions MEMBER versions FINAL)
  Q_PROPERTY(QString historyTitle MEMBER historyTitle FINAL)
  Q_PROPERTY(QString grid MEMBER grid FINAL)
  Q_PROPERTY(bool hasGrid MEMBER hasGrid FINAL)
  Q_PROPERTY(QVariantList phases MEMBER phases FINAL)
  Q_PROPERTY(QVariantList gridGroups MEMBER gridGroups FINAL)
  Q_PROPERTY(QVariantList modifierGroups MEMBER modifierGroups FINAL)
  Q_PROPERTY(QVariantList related MEMBER related FINAL)

 public:
  QString code;
  QString label;
  QString shortLabel;
  QVariantList badges;
  QVariantList path;
  QString validity;
  QVariantList versions;
  QString historyTitle;
  QString grid;
  bool hasGrid = false;
  QVariantList phases;
  QVariantList gridGroups;
  QVariantList modifierGroups;
  QVariantList related;

  bool isEmpty() const { return code.isEmpty(); }

  friend bool operator==(const ActSheet&, const ActSheet&) = default;
};

}  // namespace tavrel::client::procedure_log::ccam
