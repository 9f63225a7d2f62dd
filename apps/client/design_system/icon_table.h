#pragma once

// The glyphs of the icon font (Material Symbols Outlined), one per meaning
// the controls need: each meaning names its glyph by code point and by the
// ligature that types it in that font.
//
// Constant data; any thread.

#include <QList>
#include <QString>

namespace tavrel::design_system {

inline constexpr const char* kIconFamily = "Material Symbols Outlined";

struct IconGlyph {
  const char* meaning;
  const char* ligature;
  char32_t codePoint;

  QString glyph() const { return QString::fromUcs4(&codePoint, 1); }
};

const QList<IconGlyph>& iconTable();
// The glyph text of a meaning ("check"), or an empty text when unknown.
QString iconGlyph(const char* meaning);

}  // namespace tavrel::design_system
