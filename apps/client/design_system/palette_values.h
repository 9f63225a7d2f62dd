#pragma once

// The two colour palettes of the interface as constants: the 26 token
// colours in their declared order, the scrim, the shadow colour, the two
// shadow lists, the eight chart series and the nine tag hues, with the
// colours computed from them and the ordered colour-token map.
//
// Pure data and functions; callable from any thread.

#include <QColor>
#include <QList>
#include <QString>
#include <array>

namespace tavrel::design_system {

// The token colours, in declared order. Their index is their place in
// PaletteValues::colors.
enum class PaletteField {
  canvas,
  surface,
  surfaceMuted,
  border,
  borderStrong,
  rule,
  text,
  textSecondary,
  textMuted,
  primary,
  primaryHover,
  primarySoft,
  primaryOn,
  action,
  actionHover,
  actionOn,
  success,
  successSoft,
  warning,
  warningSoft,
  danger,
  dangerSoft,
  hover,
  selection,
  focus,
  brandAccent,
};
inline constexpr int kPaletteFieldCount = 26;

// One shadow: colour, offset, blur radius (spread is always 0).
struct BoxShadowValue {
  QRgb color;
  double dx;
  double dy;
  double blur;
};

struct PaletteValues {
  bool dark;
  std::array<QRgb, kPaletteFieldCount> colors;
  QRgb scrim;
  QRgb shadowColor;
  QList<BoxShadowValue> raisedShadow;
  QList<BoxShadowValue> overlayShadow;
  std::array<QRgb, 8> chartSeries;
  // blue, teal, green, amber, orange, red, pink, purple, gray.
  std::array<QRgb, 9> tagHues;

  QColor color(PaletteField field) const {
    return QColor::fromRgba(colors[static_cast<int>(field)]);
  }
};

const PaletteValues& lightPalette();
const PaletteValues& darkPalette();

// The field names, in declared order ("canvas", "surfaceMuted", …).
const std::array<const char*, kPaletteFieldCount>& paletteFieldNames();
// The tag hue names, in order ("blue" … "gray").
const std::array<const char*, 9>& tagHueNames();

// Channel-wise interpolation in floating point from `a` toward `b` at `t`.
QColor lerpColor(const QColor& a, const QColor& b, double t);
// `over` at `opacity` composited over the opaque `under`.
QColor compositeOver(const QColor& over, double opacity, const QColor& under);

QColor dangerHover(const PaletteValues& p);
QColor stripe(const PaletteValues& p);
QList<QColor> satisfaction(const PaletteValues& p);
// The colour at opacity 0.12: the background of a tag in that colour.
QColor tagTint(const QColor& color);

struct ColorToken {
  QString name;
  QColor color;
};
// The 28 colour tokens in their fixed order ("color.canvas" … "color.brand.accent").
QList<ColorToken> paletteTokens(const PaletteValues& p);

}  // namespace tavrel::design_system
