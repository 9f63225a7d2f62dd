/*
 * Builds a fixed table of icons and finds a glyph in it by meaning, scanning from the top and
 * returning the text of the first match.
 */
#include "client/design_system/icon_table.h"

#include <cstring>

namespace tavrel::design_system {

const QList<IconGlyph>& iconTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; C++ makes this first initialisation thread-safe.
  static const QList<IconGlyph> kIcons{
      {"check", "check", 0xE5CA},
      {"close", "close", 0xE5CD},
      {"chevronRight", "chevron_right", 0xE5CC},
      {"chevronDown", "expand_more", 0xE5CF},
      {"calendar", "calendar_today", 0xE935},
      {"search", "search", 0xE8B6},
      {"add", "add", 0xE145},
      {"visibility", "visibility", 0xE8F4},
      {"visibilityOff", "visibility_off", 0xE8F5},
      {"backspace", "backspace", 0xE14A},
      {"info", "info", 0xE88E},
      {"success", "check_circle", 0xE86C},
      {"warning", "warning", 0xE002},
      {"error", "error", 0xE000},
      {"errorBanner", "cancel", 0xE5C9},
      {"copy", "content_copy", 0xE14D},
      {"lock", "lock", 0xE897},
      {"settings", "settings", 0xE8B8},
      {"more", "more_vert", 0xE5D4},
      {"moreHorizontal", "more_horiz", 0xE5D3},
      {"fingerprint", "fingerprint", 0xE90D},
      {"journal", "list_alt", 0xE0EE},
      {"event", "event", 0xE878},
      {"description", "description", 0xE873},
      {"chevronLeft", "chevron_left", 0xE5CB},
      {"edit", "edit", 0xE3C9},
      {"remove", "delete", 0xE872},
      {"removeCircle", "do_not_disturb_on", 0xE644},
      {"payments", "payments", 0xEF63},
      {"badge", "badge", 0xEA67},
  };
  return kIcons;
}

QString iconGlyph(const char* meaning) {
  for (const IconGlyph& icon : iconTable()) {
    // Compares characters, not pointers, and only the meaning: "chevronDown" finds its glyph,
    // while the ligature "expand_more" gives an empty text. The argument must not be null.
    if (std::strcmp(icon.meaning, meaning) == 0) return icon.glyph();
  }
  return {};
}

}  // namespace tavrel::design_system
