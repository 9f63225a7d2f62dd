#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "client/design_system/app_typography.h"
#include "client/design_system/text_style.h"

// The text styles every cell of the journal table draws with, derived
// from the theme's dense tokens: plain, muted, tabular figures (plain and
// muted), strong, and the tags' label style. Colours are named by palette
// field, so the palette in effect where the table draws colours them.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

struct JournalTableStyleValues {
  design_system::TextStyle text;
  design_system::TextStyle muted;
  design_system::TextStyle numeric;
  design_system::TextStyle numericMuted;
  design_system::TextStyle strong;
  design_system::TextStyle tag;
  double tagPixelSize = 11.5;

  static JournalTableStyleValues of(const design_system::AppTypography& typography);
};

class JournalTableStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(tavrel::design_system::TextStyle text READ text CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle muted READ muted CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle numeric READ numeric CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle numericMuted READ numericMuted CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle strong READ strong CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle tag READ tag CONSTANT FINAL)
  Q_PROPERTY(double tagPixelSize READ tagPixelSize CONSTANT FINAL)

 public:
  explicit JournalTableStyle(QObject* parent = nullptr);

  design_system::TextStyle text() const { return values_.text; }
  design_system::TextStyle muted() const { return values_.muted; }
  design_system::TextStyle numeric() const { return values_.numeric; }
  design_system::TextStyle numericMuted() const { return values_.numericMuted; }
  design_system::TextStyle strong() const { return values_.strong; }
  design_system::TextStyle tag() const { return values_.tag; }
  double tagPixelSize() const { return values_.tagPixelSize; }

 private:
  JournalTableStyleValues values_;
};

}  // namespace tavrel::client::journal
