#pragma once

// The palette in force, for QML: every token colour of the light and dark
// palettes blended by `blend` (0 light, 1 dark). The application root sets
// `dark` from the theme preference and animates `blend` toward it over
// 200 ms; without a root the palette is the light one.
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QVariantList>

#include "client/design_system/palette_values.h"

namespace tavrel::design_system {

#define TAVREL_PALETTE_COLOR(name)                              \
  Q_PROPERTY(QColor name READ name NOTIFY paletteChanged FINAL) \
 public:                                                        \
  QColor name() const { return field(PaletteField::name); }     \
                                                                \
 private:

class AppPalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged FINAL)
  Q_PROPERTY(double blend READ blend WRITE setBlend NOTIFY paletteChanged FINAL)
  TAVREL_PALETTE_COLOR(canvas)
  TAVREL_PALETTE_COLOR(surface)
  TAVREL_PALETTE_COLOR(surfaceMuted)
  TAVREL_PALETTE_COLOR(border)
  TAVREL_PALETTE_COLOR(borderStrong)
  TAVREL_PALETTE_COLOR(rule)
  TAVREL_PALETTE_COLOR(text)
  TAVREL_PALETTE_COLOR(textSecondary)
  TAVREL_PALETTE_COLOR(textMuted)
  TAVREL_PALETTE_COLOR(primary)
  TAVREL_PALETTE_COLOR(primaryHover)
  TAVREL_PALETTE_COLOR(primarySoft)
  TAVREL_PALETTE_COLOR(primaryOn)
  TAVREL_PALETTE_COLOR(action)
  TAVREL_PALETTE_COLOR(actionHover)
  TAVREL_PALETTE_COLOR(actionOn)
  TAVREL_PALETTE_COLOR(success)
  TAVREL_PALETTE_COLOR(successSoft)
  TAVREL_PALETTE_COLOR(warning)
  TAVREL_PALETTE_COLOR(warningSoft)
  TAVREL_PALETTE_COLOR(danger)
  TAVREL_PALETTE_COLOR(dangerSoft)
  TAVREL_PALETTE_COLOR(hover)
  TAVREL_PALETTE_COLOR(selection)
  TAVREL_PALETTE_COLOR(focus)
  TAVREL_PALETTE_COLOR(brandAccent)
  Q_PROPERTY(QColor scrim READ scrim NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QColor shadowColor READ shadowColor NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QColor dangerHover READ dangerHover NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QColor stripe READ stripe NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QVariantList satisfaction READ satisfaction NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QVariantList chartSeries READ chartSeries NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QVariantList tagHues READ tagHues NOTIFY paletteChanged FINAL)
  // The shadows' layers in force (ShadowLayer values), those of the
  // nearer variant.
  Q_PROPERTY(QVariantList raisedShadow READ raisedShadow NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QVariantList overlayShadow READ overlayShadow NOTIFY paletteChanged FINAL)
  Q_PROPERTY(QStringList tokenNames READ tokenNames CONSTANT FINAL)

 public:
  explicit AppPalette(QObject* parent = nullptr);

  bool dark() const { return dark_; }
  void setDark(bool dark);
  double blend() const { return blend_; }
  void setBlend(double blend);

  QColor scrim() const;
  QColor shadowColor() const;
  QColor dangerHover() const;
  QColor stripe() const;
  QVariantList satisfaction() const;
  QVariantList chartSeries() const;
  QVariantList tagHues() const;
  QVariantList raisedShadow() const;
  QVariantList overlayShadow() const;
  QStringList tokenNames() const;

  // The colour of a token ("color.primary"), or an invalid colour for an
  // unknown name.
  Q_INVOKABLE QColor token(const QString& name) const;
  // Moves `blend` to the variant of `dark` over 200 ms, or at once when
  // `animate` is false or the engine's AppMotion reduces motion.
  Q_INVOKABLE void switchTo(bool dark, bool animate);
  // A palette field by name ("textSecondary"), as text styles name their colour.
  Q_INVOKABLE QColor named(const QString& field) const;
  // The colour at opacity 0.12.
  Q_INVOKABLE QColor tint(const QColor& color) const { return tagTint(color); }
  // The colour with its alpha replaced by `opacity`.
  Q_INVOKABLE QColor alpha(const QColor& color, double opacity) const;

 signals:
  void darkChanged();
  void paletteChanged();

 private:
  QColor field(PaletteField f) const;
  QColor mix(QRgb light, QRgb dark) const;

  bool dark_ = false;
  double blend_ = 0;
  QVariantAnimation blendAnimation_;
};

#undef TAVREL_PALETTE_COLOR

}  // namespace tavrel::design_system
