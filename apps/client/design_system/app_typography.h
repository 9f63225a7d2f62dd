/*
 * Gives QML one named property per row of the table behind textStyles(), plus a lookup by token
 * name. The getters read fixed row numbers and nothing checks them against the row names, so the
 * table and this class must be changed together.
 */
#pragma once

// The 20 text-style tokens, in their fixed order, for C++ and QML
// (`AppTypography.body`, `AppTypography.style("text.body")`).
//
// The table is constant; GUI thread for the QML singleton.

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>

#include "client/design_system/text_style.h"

namespace tavrel::design_system {

// The styles in order ("text.display" … "text.axis").
const QList<TextStyle>& textStyles();

// The properties are CONSTANT, so bindings are never told of a change: the table must not be
// altered at run time. Each getter returns a copy, which leaves the shared table untouched by what
// a caller does with it.
class AppTypography : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(tavrel::design_system::TextStyle display READ display CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle displayCompact READ displayCompact CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle title READ title CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle heading READ heading CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle body READ body CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle bodyStrong READ bodyStrong CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle dense READ dense CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle denseStrong READ denseStrong CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle caption READ caption CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle note READ note CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle label READ label CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle labelDense READ labelDense CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle caps READ caps CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle numeric READ numeric CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle code READ code CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle codeLarge READ codeLarge CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle actLabel READ actLabel CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle kpi READ kpi CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle secret READ secret CONSTANT FINAL)
  Q_PROPERTY(tavrel::design_system::TextStyle axis READ axis CONSTANT FINAL)
  Q_PROPERTY(QStringList names READ names CONSTANT FINAL)

 public:
  explicit AppTypography(QObject* parent = nullptr) : QObject(parent) {}

  // The numbers from here on are row positions in buildStyles(). A row inserted at position 3
  // would make heading() return the new style and shift each getter after it by one.
  TextStyle display() const { return textStyles()[0]; }
  // Property names drop the "text." prefix and turn further dots into capitals:
  // "text.display.compact" is displayCompact.
  TextStyle displayCompact() const { return textStyles()[1]; }
  TextStyle title() const { return textStyles()[2]; }
  TextStyle heading() const { return textStyles()[3]; }
  // Row 4 is also what style() falls back to, so both must move together.
  TextStyle body() const { return textStyles()[4]; }
  TextStyle bodyStrong() const { return textStyles()[5]; }
  TextStyle dense() const { return textStyles()[6]; }
  TextStyle denseStrong() const { return textStyles()[7]; }
  TextStyle caption() const { return textStyles()[8]; }
  // Row 9 is made italic by its number in buildStyles().
  TextStyle note() const { return textStyles()[9]; }
  TextStyle label() const { return textStyles()[10]; }
  TextStyle labelDense() const { return textStyles()[11]; }
  TextStyle caps() const { return textStyles()[12]; }
  // This row, the next two and kpi() are the ones marked tabular, again by number.
  TextStyle numeric() const { return textStyles()[13]; }
  TextStyle code() const { return textStyles()[14]; }
  TextStyle codeLarge() const { return textStyles()[15]; }
  TextStyle actLabel() const { return textStyles()[16]; }
  TextStyle kpi() const { return textStyles()[17]; }
  // The one row with its own word spacing.
  TextStyle secret() const { return textStyles()[18]; }
  // The last row, so the table needs at least 20 entries; QList does not check the index in
  // release builds.
  TextStyle axis() const { return textStyles()[19]; }
  // The token names in row order, each accepted by style().
  QStringList names() const;

  // The style of a token name; "text.body" for an unknown name.
  Q_INVOKABLE tavrel::design_system::TextStyle style(const QString& name) const;
};

}  // namespace tavrel::design_system
