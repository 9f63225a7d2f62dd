/*
 * Turns a colour role or a series number into a colour of the palette, with transparent as the
 * answer whenever nothing matches, so callers can paint without checking.
 */
#include "chart_colors.h"

#include "client/design_system/app_palette.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
QColor fromList(const QVariantList& colors, int index) {
  if (colors.isEmpty()) return Qt::transparent;
  const int n = static_cast<int>(colors.size());
  // The remainder keeps the sign in C++, so a negative index is shifted back: -1 among 6 colours
  // gives 5.
  return colors[((index % n) + n) % n].value<QColor>();
}
}  // namespace

QColor seriesColor(const design_system::AppPalette* palette, int index) {
  return palette ? fromList(palette->chartSeries(), index) : QColor(Qt::transparent);
}

QColor roleColor(const design_system::AppPalette* palette, const QString& role) {
  if (palette == nullptr || role.isEmpty()) return Qt::transparent;
  const auto numbered = [&](const QString& prefix, int& index) {
    if (!role.startsWith(prefix)) return false;
    bool ok = false;
    index = role.mid(prefix.size()).toInt(&ok);
    return ok;
  };
  int index = 0;
  // A prefix without a valid number after it does not match, and the whole role is then looked up
  // by name.
  if (numbered(QStringLiteral("series:"), index)) return seriesColor(palette, index);
  if (numbered(QStringLiteral("satisfaction:"), index))
    return fromList(palette->satisfaction(), index);
  const QColor named = palette->named(role);
  return named.isValid() ? named : QColor(Qt::transparent);
}

}  // namespace tavrel::client::procedure_log::analytics
