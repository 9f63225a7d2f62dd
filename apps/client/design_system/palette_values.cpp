/*
 * Holds the light and dark palettes as constants and computes the colours that are mixed from
 * them. Callers take one of the two palettes by reference and pass it to the functions below,
 * which read its fields by enum value and keep no state. The mixed colours rest on two primitives,
 * a channel-wise interpolation and an opaque compositing. The token list then joins the stored
 * fields with two of the computed colours under dotted names.
 */
#include "client/design_system/palette_values.h"

namespace tavrel::design_system {

// The values are positional: the colours follow the order of PaletteField, so a new field needs
// its value at the same place in both palettes. A list one value short still compiles and leaves
// the last field 0, which is transparent black. Values are 0xAARRGGBB; the scrim's leading 0x52 is
// alpha 82 of 255, about 0.32. The static is built on the first call and its reference stays valid
// afterwards.
const PaletteValues& lightPalette() {
  static const PaletteValues kLight{
      false,
      {0xFFF6F6F3, 0xFFFBFBF9, 0xFFEEEFEA, 0xFFCFD3D0, 0xFF8E979D, 0xFF16202A, 0xFF16202A,
       0xFF4A5661, 0xFF6A747C, 0xFF0B6A8B, 0xFF095872, 0xFFE1ECEF, 0xFFFFFFFF, 0xFF16202A,
       0xFF0B6A8B, 0xFFF6F6F3, 0xFF1F7A52, 0xFFE2EEE6, 0xFFA55A12, 0xFFF5EAD9, 0xFFA8352B,
       0xFFF4E3E0, 0xFFEEEFEA, 0xFFE1ECEF, 0xFF0B6A8B, 0xFF2E9A68},
      0x5216202A,
      0xFF16202A,
      {{0x0A16202A, 0, 1, 0}, {0x2416202A, 0, 10, 28}},
      {{0x3816202A, 0, 18, 48}},
      {0xFF16202A, 0xFF0B6A8B, 0xFF2E9A68, 0xFFC0762A, 0xFF7A5C9E, 0xFFA8474F, 0xFF6E8A3A,
       0xFF8E979D},
      {0xFF1F5EA6, 0xFF0C6861, 0xFF1B6A47, 0xFF745900, 0xFF8C4C0F, 0xFFA6342B, 0xFFA03269,
       0xFF6A4A9E, 0xFF4A5661},
  };
  return kLight;
}

// Same positional layout as the light palette. The shadow lists may differ in length: the raised
// shadow has one layer here and two there, so readers must go by the list's size.
const PaletteValues& darkPalette() {
  static const PaletteValues kDark{
      true,
      {0xFF121A21, 0xFF18222B, 0xFF1E2932, 0xFF2C3843, 0xFF5B6771, 0xFFECEBE6, 0xFFECEBE6,
       0xFFAEB6BB, 0xFF858F96, 0xFF52B4DA, 0xFF72C4E4, 0xFF173744, 0xFF0B1A21, 0xFFECEBE6,
       0xFF52B4DA, 0xFF16202A, 0xFF4CB887, 0xFF173327, 0xFFE4944A, 0xFF3A2A18, 0xFFEE7B6F,
       0xFF3C201D, 0xFF1F2A33, 0xFF1B3642, 0xFF52B4DA, 0xFF3FB27E},
      0x80000000,
      0xFF000000,
      {{0x73000000, 0, 10, 28}},
      {{0x8C000000, 0, 18, 48}},
      {0xFFECEBE6, 0xFF52B4DA, 0xFF3FB27E, 0xFFE4944A, 0xFFA68BD6, 0xFFE07A82, 0xFFA3BF6A,
       0xFF858F96},
      {0xFF82B3EB, 0xFF4DC4BA, 0xFF61C195, 0xFFD9B43A, 0xFFE69D58, 0xFFF19389, 0xFFEC91BD,
       0xFFBAA5DF, 0xFFAEB6BB},
  };
  return kDark;
}

// Matched to PaletteField by index alone. Too many names fail to compile, but a missing one leaves
// a null pointer at the end of the array.
const std::array<const char*, kPaletteFieldCount>& paletteFieldNames() {
  static const std::array<const char*, kPaletteFieldCount> kNames{
      "canvas",    "surface",       "surfaceMuted", "border",     "borderStrong", "rule",
      "text",      "textSecondary", "textMuted",    "primary",    "primaryHover", "primarySoft",
      "primaryOn", "action",        "actionHover",  "actionOn",   "success",      "successSoft",
      "warning",   "warningSoft",   "danger",       "dangerSoft", "hover",        "selection",
      "focus",     "brandAccent"};
  return kNames;
}

// Same order as PaletteValues::tagHues, so one index serves for both the name and the colour.
const std::array<const char*, 9>& tagHueNames() {
  static const std::array<const char*, 9> kNames{"blue", "teal", "green",  "amber", "orange",
                                                 "red",  "pink", "purple", "gray"};
  return kNames;
}

// Alpha is mixed like the other channels. `t` is not clamped: 0 gives `a`, 1 gives `b`, and
// callers must stay within that range.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
  auto mix = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                          mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

// The alpha channels of both inputs are ignored: `opacity` alone weighs them, and the result is
// opaque.
QColor compositeOver(const QColor& over, double opacity, const QColor& under) {
  auto mix = [opacity](float top, float bottom) {
    return static_cast<float>(opacity * top + (1.0 - opacity) * bottom);
  };
  return QColor::fromRgbF(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()),
                          mix(over.blueF(), under.blueF()), 1.0f);
}

// Moves toward the text colour, so the shade darkens in the light palette and lightens in the dark
// one. In the light one red goes from 168 toward 22: 168 - 146 * 0.12, about 150.
QColor dangerHover(const PaletteValues& p) {
  return lerpColor(p.color(PaletteField::danger), p.color(PaletteField::text), 0.12);
}

// Opaque, so it does not depend on what lies behind the row. In the light palette red is 0.55 *
// 238 + 0.45 * 251, about 244.
QColor stripe(const PaletteValues& p) {
  return compositeOver(p.color(PaletteField::surfaceMuted), 0.55, p.color(PaletteField::surface));
}

// Callers rely on position: danger, a softened danger, the muted text colour, a softened success,
// success, and last the border colour. The softened ones start from the surface, so a larger
// factor means a stronger colour.
QList<QColor> satisfaction(const PaletteValues& p) {
  const QColor surface = p.color(PaletteField::surface);
  return {p.color(PaletteField::danger),    lerpColor(surface, p.color(PaletteField::danger), 0.55),
          p.color(PaletteField::textMuted), lerpColor(surface, p.color(PaletteField::success), 0.6),
          p.color(PaletteField::success),   p.color(PaletteField::border)};
}

QColor tagTint(const QColor& color) {
  QColor tint = color;
  // Replaces the alpha rather than scaling it. Unlike the stripe, the tint stays translucent and
  // takes on the background it is drawn over.
  tint.setAlphaF(0.12f);
  return tint;
}

QList<ColorToken> paletteTokens(const PaletteValues& p) {
  using F = PaletteField;
  // Captures the palette by reference, which is enough because the lambda is used only while the
  // list is being built.
  auto t = [&p](const char* name, F field) {
    return ColorToken{QString::fromLatin1(name), p.color(field)};
  };
  return {t("color.canvas", F::canvas),
          t("color.surface", F::surface),
          t("color.surface.muted", F::surfaceMuted),
          t("color.border", F::border),
          t("color.border.strong", F::borderStrong),
          t("color.rule", F::rule),
          t("color.text", F::text),
          t("color.text.secondary", F::textSecondary),
          t("color.text.muted", F::textMuted),
          t("color.primary", F::primary),
          t("color.primary.hover", F::primaryHover),
          t("color.primary.soft", F::primarySoft),
          t("color.primary.on", F::primaryOn),
          t("color.action", F::action),
          t("color.action.hover", F::actionHover),
          t("color.action.on", F::actionOn),
          t("color.success", F::success),
          t("color.success.soft", F::successSoft),
          t("color.warning", F::warning),
          t("color.warning.soft", F::warningSoft),
          t("color.danger", F::danger),
          t("color.danger.soft", F::dangerSoft),
          {QStringLiteral("color.danger.hover"), dangerHover(p)},
          t("color.hover", F::hover),
          t("color.selection", F::selection),
          {QStringLiteral("color.stripe"), stripe(p)},
          t("color.focus", F::focus),
          t("color.brand.accent", F::brandAccent)};
}

}  // namespace tavrel::design_system
