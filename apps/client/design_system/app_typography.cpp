/*
 * Holds the text styles in one table, built on first use and shared by the lookups by name and the
 * getters that read it by index. Row order is therefore a contract: moving or inserting a row
 * means updating the getters in the header, the index adjustments in buildStyles() and the
 * fallback in style().
 */
#include "client/design_system/app_typography.h"

namespace tavrel::design_system {
namespace {

TextStyle make(const char* name, const char* family, int size, int weight, double lineHeight,
               double letterSpacing, const char* color) {
  TextStyle s;
  s.name = QString::fromLatin1(name);
  s.familyKey = QString::fromLatin1(family);
  s.pixelSize = size;
  s.weight = weight;
  s.lineHeight = lineHeight;
  s.letterSpacing = letterSpacing;
  s.colorField = QString::fromLatin1(color);
  return s;
}

QList<TextStyle> buildStyles() {
  // The letter spacing follows the size in several rows: -0.26 at 26 and -0.22 at 22 are both -1%
  // of the size, and 0.66 at 11 is 6%.
  QList<TextStyle> s{
      make("text.display", "NotoSerif", 26, 400, 1.15, -0.26, "text"),
      make("text.display.compact", "NotoSerif", 22, 400, 1.2, -0.22, "text"),
      make("text.title", "NotoSerif", 19, 400, 1.25, 0, "text"),
      make("text.heading", "NotoSans", 15, 600, 1.35, 0, "text"),
      make("text.body", "NotoSans", 14, 400, 1.45, 0, "text"),
      make("text.body.strong", "NotoSans", 14, 600, 1.45, 0, "text"),
      make("text.dense", "NotoSans", 13, 400, 1.4, 0, "text"),
      make("text.dense.strong", "NotoSans", 13, 600, 1.4, 0, "text"),
      make("text.caption", "NotoSans", 12, 400, 1.4, 0, "textSecondary"),
      make("text.note", "NotoSerif", 13, 400, 1.45, 0, "textMuted"),
      make("text.label", "NotoSans", 12, 600, 1.3, 0.12, "textSecondary"),
      make("text.label.dense", "NotoSans", 11, 400, 1.3, 0, "textMuted"),
      make("text.caps", "NotoSansMono", 11, 500, 1.3, 0.66, "textSecondary"),
      make("text.numeric", "NotoSans", 14, 400, 1.45, 0, "text"),
      make("text.code", "NotoSansMono", 13, 500, 1.4, 0, "text"),
      make("text.code.large", "NotoSansMono", 22, 500, 1.2, 0, "text"),
      make("text.act.label", "NotoSerif", 17, 400, 1.35, 0, "text"),
      make("text.kpi", "NotoSerif", 30, 400, 1.05, -0.6, "text"),
      make("text.secret", "NotoSansMono", 16, 500, 1.7, 1.5, "text"),
      make("text.axis", "NotoSansMono", 11, 400, 1.2, 0, "textMuted"),
  };
  // Fields that make() does not take are set by row number; row 9 is "text.note".
  s[9].italic = true;
  // The rows "text.numeric", "text.code", "text.code.large" and "text.kpi".
  for (int i : {13, 14, 15, 17}) s[i].tabular = true;
  // Row 18 is "text.secret".
  s[18].wordSpacing = 6;
  return s;
}

}  // namespace

const QList<TextStyle>& textStyles() {
  // A function-local static is initialised once, even with concurrent first calls, and the
  // returned reference stays valid until program exit.
  static const QList<TextStyle> kStyles = buildStyles();
  return kStyles;
}

QStringList AppTypography::names() const {
  QStringList out;
  for (const TextStyle& s : textStyles()) out.append(s.name);
  return out;
}

TextStyle AppTypography::style(const QString& name) const {
  for (const TextStyle& s : textStyles()) {
    if (s.name == name) return s;
  }
  // Row 4 is "text.body".
  return textStyles()[4];
}

}  // namespace tavrel::design_system
