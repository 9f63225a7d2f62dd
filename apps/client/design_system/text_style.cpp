/*
 * Builds a QFont from a style's stored key and numbers, taking the family name from family().
 */
#include "client/design_system/text_style.h"

namespace tavrel::design_system {

QString TextStyle::family() const {
  if (familyKey == QLatin1StringView("NotoSerif")) return QStringLiteral("Noto Serif");
  if (familyKey == QLatin1StringView("NotoSansMono")) return QStringLiteral("Noto Sans Mono");
  // An empty or unknown key also ends here, so a default style has a family.
  return QStringLiteral("Noto Sans");
}

QFont TextStyle::font() const {
  QFont f(family());
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(italic);
  f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  f.setWordSpacing(wordSpacing);
  return f;
}

}  // namespace tavrel::design_system
