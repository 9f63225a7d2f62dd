/*
 * Turns a tag's colour into a position in the palette's hue list and reads the QColor stored
 * there.
 */
#include "client/modules/procedure_log/presentation/catalogs/tag_color_palette.h"

namespace tavrel::client::catalogs {

QColor TagColorPalette::tagColor(const design_system::AppPalette& palette,
                                 std::optional<bridge::TagColor> color) {
  const QVariantList hues = palette.tagHues();
  const auto index = static_cast<qsizetype>(color.value_or(bridge::TagColor::gray));
  // An index outside the list gives an invalid QColor instead of an out-of-range read.
  if (index < 0 || index >= hues.size()) return {};
  return hues.at(index).value<QColor>();
}

}  // namespace tavrel::client::catalogs
