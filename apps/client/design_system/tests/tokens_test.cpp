/*
 * Pins the design tokens to tables written out by hand, so that a changed colour, text style or
 * size shows up as a failure naming the token. Colours are compared as ARGB text where they are
 * stored, and per channel within a tolerance where they are computed. The palette tests go from
 * the two fixed variants to the QML-facing object that blends between them. A deliberate change of
 * a token has to be made here as well.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "client/design_system/app_density.h"
#include "client/design_system/app_palette.h"
#include "client/design_system/app_typography.h"
#include "client/design_system/palette_values.h"
#include "client/design_system/shadow_layer.h"

namespace tavrel::design_system {
namespace {

// The text has no leading zeros: an alpha of 0x0A gives seven digits, as in "A16202A".
QString hex(const QColor& c) { return QString::number(c.rgba(), 16).toUpper(); }

// The token table, written out independently of the palette constants.
struct TokenRow {
  const char* token;
  QRgb light;
  QRgb dark;
};
// Order is part of the check. Positions 22 (danger.hover) and 25 (stripe) are also used as plain
// indexes further down, so inserting a row before them means changing those too.
const TokenRow kTokenTable[] = {
    {"color.canvas", 0xFFF6F6F3, 0xFF121A21},
    {"color.surface", 0xFFFBFBF9, 0xFF18222B},
    {"color.surface.muted", 0xFFEEEFEA, 0xFF1E2932},
    {"color.border", 0xFFCFD3D0, 0xFF2C3843},
    {"color.border.strong", 0xFF8E979D, 0xFF5B6771},
    {"color.rule", 0xFF16202A, 0xFFECEBE6},
    {"color.text", 0xFF16202A, 0xFFECEBE6},
    {"color.text.secondary", 0xFF4A5661, 0xFFAEB6BB},
    {"color.text.muted", 0xFF6A747C, 0xFF858F96},
    {"color.primary", 0xFF0B6A8B, 0xFF52B4DA},
    {"color.primary.hover", 0xFF095872, 0xFF72C4E4},
    {"color.primary.soft", 0xFFE1ECEF, 0xFF173744},
    {"color.primary.on", 0xFFFFFFFF, 0xFF0B1A21},
    {"color.action", 0xFF16202A, 0xFFECEBE6},
    {"color.action.hover", 0xFF0B6A8B, 0xFF52B4DA},
    {"color.action.on", 0xFFF6F6F3, 0xFF16202A},
    {"color.success", 0xFF1F7A52, 0xFF4CB887},
    {"color.success.soft", 0xFFE2EEE6, 0xFF173327},
    {"color.warning", 0xFFA55A12, 0xFFE4944A},
    {"color.warning.soft", 0xFFF5EAD9, 0xFF3A2A18},
    {"color.danger", 0xFFA8352B, 0xFFEE7B6F},
    {"color.danger.soft", 0xFFF4E3E0, 0xFF3C201D},
    {"color.danger.hover", 0, 0},  // computed
    {"color.hover", 0xFFEEEFEA, 0xFF1F2A33},
    {"color.selection", 0xFFE1ECEF, 0xFF1B3642},
    {"color.stripe", 0, 0},  // computed
    {"color.focus", 0xFF0B6A8B, 0xFF52B4DA},
    {"color.brand.accent", 0xFF2E9A68, 0xFF3FB27E},
};

TEST(Palette, TokensInOrderWithTheTableValues) {
  for (const bool dark : {false, true}) {
    const QList<ColorToken> tokens = paletteTokens(dark ? darkPalette() : lightPalette());
    // Stops the test on a wrong count, since the loop indexes both lists up to 27.
    ASSERT_EQ(tokens.size(), 28);
    for (int i = 0; i < 28; ++i) {
      const TokenRow& row = kTokenTable[i];
      EXPECT_EQ(tokens[i].name, QLatin1StringView(row.token)) << i;
      if (row.light == 0) continue;
      EXPECT_EQ(hex(tokens[i].color), hex(QColor::fromRgba(dark ? row.dark : row.light)))
          << row.token << (dark ? " dark" : " light");
    }
  }
}

TEST(Palette, ComputedColours) {
  // danger toward text at 0.12, per channel in floating point.
  const QColor light = dangerHover(lightPalette());
  // For red this is 168 + (22 − 168) × 0.12 = 150.48 of 255. The tolerance of 0.001 is about a
  // quarter of one 8-bit step, so a result rounded to 150 would fail.
  EXPECT_NEAR(light.redF(), 0xA8 / 255.0 + (0x16 - 0xA8) / 255.0 * 0.12, 1e-3);
  EXPECT_NEAR(light.blueF(), 0x2B / 255.0 + (0x2A - 0x2B) / 255.0 * 0.12, 1e-3);
  // The stripe is 0.55 × muted + 0.45 × surface and opaque.
  const QColor stripeLight = stripe(lightPalette());
  EXPECT_EQ(stripeLight.alpha(), 255);
  // Green is 0.55 × 239 + 0.45 × 251 = 244.4 of 255.
  EXPECT_NEAR(stripeLight.greenF(), (0.55 * 0xEF + 0.45 * 0xFB) / 255.0, 1e-3);
  const QColor stripeDark = stripe(darkPalette());
  EXPECT_NEAR(stripeDark.redF(), (0.55 * 0x1E + 0.45 * 0x18) / 255.0, 1e-3);
  // The tokens resolve to the computed values, not to a stored field.
  EXPECT_EQ(paletteTokens(darkPalette())[22].color, dangerHover(darkPalette()));
  EXPECT_EQ(paletteTokens(darkPalette())[25].color, stripeDark);

  // The scale starts at the danger colour and its last entry is the border colour. The second
  // entry is the surface moved 55 % toward danger: red is 251 − 83 × 0.55 = 205.35 of 255.
  const QList<QColor> sat = satisfaction(lightPalette());
  ASSERT_EQ(sat.size(), 6);
  EXPECT_EQ(hex(sat[0]), QStringLiteral("FFA8352B"));
  EXPECT_NEAR(sat[1].redF(), (0xFB + (0xA8 - 0xFB) * 0.55) / 255.0, 1e-3);
  EXPECT_EQ(hex(sat[5]), QStringLiteral("FFCFD3D0"));
  // The tint keeps 12 % of the opacity of the tag's colour.
  EXPECT_NEAR(tagTint(QColor(0xFF1F5EA6)).alphaF(), 0.12, 1e-3);
}

TEST(Palette, QmlSingletonBlendsAndDefaultsToLight) {
  AppPalette palette;
  EXPECT_EQ(hex(palette.action()), QStringLiteral("FF16202A"));
  EXPECT_EQ(hex(palette.token(QStringLiteral("color.primary"))), QStringLiteral("FF0B6A8B"));
  // A blend of 0 is the light variant and 1 the dark one; values between them mix the two.
  palette.setBlend(1);
  EXPECT_EQ(hex(palette.action()), QStringLiteral("FFECEBE6"));
  EXPECT_EQ(hex(palette.scrim()), QStringLiteral("80000000"));
  palette.setBlend(0.5);
  // Halfway, red is (246 + 18) / 2 = 132 of 255. The tolerance is wider than above and leaves room
  // for rounding to 8 bits.
  EXPECT_NEAR(palette.canvas().redF(), (0xF6 + 0x12) / 2.0 / 255.0, 2e-3);
  // An unknown name gives an invalid colour, which a caller can tell apart from black.
  EXPECT_FALSE(palette.token(QStringLiteral("color.nothing")).isValid());
}

// The shadows' layers in force, each "colour dx dy blur", follow the
// nearer variant, whose lists differ in length.
TEST(Palette, ShadowLayersOfTheNearerVariant) {
  struct Case {
    double blend;
    const char* raised;
    const char* overlay;
  };
  // The light variant raises with two layers and the dark one with a single layer, so there is no
  // pairing to blend. The list switches as a whole, and exactly 0.5 already counts as dark.
  const Case cases[] = {
      {0, "A16202A 0 1 0, 2416202A 0 10 28", "3816202A 0 18 48"},
      {0.49, "A16202A 0 1 0, 2416202A 0 10 28", "3816202A 0 18 48"},
      {0.5, "73000000 0 10 28", "8C000000 0 18 48"},
      {1, "73000000 0 10 28", "8C000000 0 18 48"},
  };
  // The layers, or the type of what else the list holds.
  const auto shown = [](const QVariantList& list) {
    QStringList out;
    for (const QVariant& v : list) {
      // value<ShadowLayer>() would quietly give a default layer for another type. Printing the
      // type name instead makes the mismatch visible in the failure.
      if (v.metaType() != QMetaType::fromType<ShadowLayer>()) {
        out << QString::fromLatin1(v.metaType().name());
        continue;
      }
      const auto l = v.value<ShadowLayer>();
      out << QStringLiteral("%1 %2 %3 %4").arg(hex(l.color)).arg(l.dx).arg(l.dy).arg(l.blur);
    }
    // Converted to std::string so that GoogleTest prints readable text and compares it with the
    // table's literals.
    return out.join(u", ").toStdString();
  };
  AppPalette palette;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    palette.setBlend(c.blend);
    EXPECT_EQ(shown(palette.raisedShadow()), c.raised);
    EXPECT_EQ(shown(palette.overlayShadow()), c.overlay);
  }
}

// The family is a key, not the name of an installed font, and the colour names a palette field
// ("textSecondary"), not a token ("color.text.secondary").
struct StyleRow {
  const char* name;
  const char* family;
  int size;
  int weight;
  double lineHeight;
  double letterSpacing;
  const char* color;
};
// Letter spacing is written out per size: −0.26 at 26 and −0.22 at 22 are both −0.01 of the size.
// A style with a new size therefore needs its spacing worked out again.
const StyleRow kStyleTable[] = {
    {"text.display", "NotoSerif", 26, 400, 1.15, -0.26, "text"},
    {"text.display.compact", "NotoSerif", 22, 400, 1.2, -0.22, "text"},
    {"text.title", "NotoSerif", 19, 400, 1.25, 0, "text"},
    {"text.heading", "NotoSans", 15, 600, 1.35, 0, "text"},
    {"text.body", "NotoSans", 14, 400, 1.45, 0, "text"},
    {"text.body.strong", "NotoSans", 14, 600, 1.45, 0, "text"},
    {"text.dense", "NotoSans", 13, 400, 1.4, 0, "text"},
    {"text.dense.strong", "NotoSans", 13, 600, 1.4, 0, "text"},
    {"text.caption", "NotoSans", 12, 400, 1.4, 0, "textSecondary"},
    {"text.note", "NotoSerif", 13, 400, 1.45, 0, "textMuted"},
    {"text.label", "NotoSans", 12, 600, 1.3, 0.12, "textSecondary"},
    {"text.label.dense", "NotoSans", 11, 400, 1.3, 0, "textMuted"},
    {"text.caps", "NotoSansMono", 11, 500, 1.3, 0.66, "textSecondary"},
    {"text.numeric", "NotoSans", 14, 400, 1.45, 0, "text"},
    {"text.code", "NotoSansMono", 13, 500, 1.4, 0, "text"},
    {"text.code.large", "NotoSansMono", 22, 500, 1.2, 0, "text"},
    {"text.act.label", "NotoSerif", 17, 400, 1.35, 0, "text"},
    {"text.kpi", "NotoSerif", 30, 400, 1.05, -0.6, "text"},
    {"text.secret", "NotoSansMono", 16, 500, 1.7, 1.5, "text"},
    {"text.axis", "NotoSansMono", 11, 400, 1.2, 0, "textMuted"},
};

TEST(Typography, StylesInOrderWithTheTableValues) {
  const QList<TextStyle>& styles = textStyles();
  ASSERT_EQ(styles.size(), 20);
  for (int i = 0; i < 20; ++i) {
    const StyleRow& row = kStyleTable[i];
    const TextStyle& s = styles[i];
    EXPECT_EQ(s.name, QLatin1StringView(row.name));
    EXPECT_EQ(s.familyKey, QLatin1StringView(row.family)) << row.name;
    EXPECT_EQ(s.pixelSize, row.size) << row.name;
    EXPECT_EQ(s.weight, row.weight) << row.name;
    EXPECT_DOUBLE_EQ(s.lineHeight, row.lineHeight) << row.name;
    EXPECT_DOUBLE_EQ(s.letterSpacing, row.letterSpacing) << row.name;
    EXPECT_EQ(s.colorField, QLatin1StringView(row.color)) << row.name;
    // Italics, tabular figures and word spacing are exceptions held by a few styles, so they are
    // checked by name instead of by table column. A new style with one of these traits must be
    // added to the conditions below.
    const QString name = s.name;
    EXPECT_EQ(s.italic, name == u"text.note"_qs) << row.name;
    EXPECT_EQ(s.tabular, name == u"text.numeric"_qs || name == u"text.code"_qs ||
                             name == u"text.code.large"_qs || name == u"text.kpi"_qs)
        << row.name;
    EXPECT_DOUBLE_EQ(s.wordSpacing, name == u"text.secret"_qs ? 6 : 0) << row.name;
  }
}

TEST(Typography, FontsResolveToTheInterfaceFamiliesAndWeights) {
  for (const TextStyle& s : textStyles()) {
    // QFontInfo describes the font that was actually matched, whereas QFont only holds the
    // request. A family that is not available would be replaced by another and fail here.
    const QFontInfo info(s.font());
    EXPECT_EQ(info.family(), s.family()) << s.name.toStdString();
    EXPECT_EQ(info.weight(), s.weight) << s.name.toStdString();
    EXPECT_EQ(info.italic(), s.italic) << s.name.toStdString();
  }
}

// A default-constructed density holds the sizes for pointer use, with touch off.
TEST(Density, DefaultSizes) {
  const AppDensity d;
  EXPECT_EQ(d.controlHeight, 36);
  EXPECT_EQ(d.compactControlHeight, 30);
  EXPECT_EQ(d.iconButtonSize, 32);
  EXPECT_EQ(d.chipHeight, 28);
  EXPECT_EQ(d.rowHeight, 38);
  EXPECT_FALSE(d.touch);
}

}  // namespace
}  // namespace tavrel::design_system
