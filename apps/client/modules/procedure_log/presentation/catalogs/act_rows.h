#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>

// What the acts picker and the surgery-type dialog list of acts: the
// picker's options and suggestion chips, and the acts linked to the type
// being edited.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::catalogs {

// One option of the picker: the id (the item id of an own act, the code
// of a nomenclature act, empty for the custom entry), its texts, its
// section, where it comes from ("own", "reference" or "custom") and the
// custom entry's trimmed query.
struct ActPickerOption {
  Q_GADGET
  QML_VALUE_TYPE(actPickerOption)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString secondary MEMBER secondary FINAL)
  Q_PROPERTY(QString trailing MEMBER trailing FINAL)
  Q_PROPERTY(QString section MEMBER section FINAL)
  Q_PROPERTY(QString source MEMBER source FINAL)
  Q_PROPERTY(QString typed MEMBER typed FINAL)

 public:
  QString id;
  QString label;
  QString code;
  QString secondary;
  QString trailing;
  QString section;
  QString source;
  QString typed;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const ActPickerOption&, const ActPickerOption&) = default;
};

// One suggestion chip: the act's id, its display text and its label as
// tooltip.
struct ActPickerSuggestion {
  Q_GADGET
  QML_VALUE_TYPE(actPickerSuggestion)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString tooltip MEMBER tooltip FINAL)

 public:
  QString id;
  QString label;
  QString tooltip;

  friend bool operator==(const ActPickerSuggestion&, const ActPickerSuggestion&) = default;
};

// An act linked to a surgery type: its id, label (empty when the store
// lacks it) and code ("—" without one).
struct LinkedActRow {
  Q_GADGET
  QML_VALUE_TYPE(linkedActRow)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)

 public:
  QString id;
  QString label;
  QString code;

  friend bool operator==(const LinkedActRow&, const LinkedActRow&) = default;
};

}  // namespace tavrel::client::catalogs
