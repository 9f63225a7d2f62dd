/*
 * Turns an icon name into a one-character string by scanning a fixed table; the match is exact and
 * case-sensitive.
 */
#include "shell_icons.h"

namespace tavrel::client::app {

QString shellIcon(const QString& name) {
  // Each code lies in U+E000 to U+F8FF, so one `char16_t` holds it without a surrogate pair.
  static const struct {
    const char* name;
    char16_t glyph;
  } kGlyphs[] = {
      {"journal", 0xE0EE},    {"todo", 0xE862},       {"analytics", 0xF092}, {"accounting", 0xE84F},
      {"collection", 0xEF63}, {"compliance", 0xF1C2}, {"ccam", 0xEA19},      {"catalogs", 0xE02F},
      {"export", 0xE2C7},     {"computer", 0xE30A},   {"settings", 0xE8B8},  {"lock", 0xE897},
      {"more", 0xE5D3},
  };
  for (const auto& g : kGlyphs) {
    if (name == QLatin1String(g.name)) return QString(QChar(g.glyph));
  }
  return {};
}

}  // namespace tavrel::client::app
