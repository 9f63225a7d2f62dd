/*
 * Computes colours on demand from two constant palettes and one number, blend_; no blended colour
 * is stored. A theme change enters at switchTo(), which sets blend_ directly or lets the animation
 * step it. Both ways go through setBlend(), whose paletteChanged signal makes QML read the colours
 * again. The light and dark tables are paired by index throughout, so they must keep the same
 * order and length.
 */
#include "client/design_system/app_palette.h"

#include <QQmlEngine>

#include "client/design_system/app_motion.h"
#include "client/design_system/shadow_layer.h"

namespace tavrel::design_system {
namespace {

// Layers are not interpolated: a blend of 0.49 gives the whole light list and 0.5 the whole dark
// one.
QVariantList shadowList(const QList<BoxShadowValue>& light, const QList<BoxShadowValue>& dark,
                        double blend) {
  // The two variants have lists of different lengths; the list in force is
  // the one of the nearer variant.
  const QList<BoxShadowValue>& list = blend < 0.5 ? light : dark;
  QVariantList out;
  for (const BoxShadowValue& s : list) {
    out.append(QVariant::fromValue(ShadowLayer{QColor::fromRgba(s.color), s.dx, s.dy, s.blur}));
  }
  return out;
}

// Whether the AppMotion of the engine that made `palette` reduces motion;
// false outside an engine.
bool motionReduced(const QObject* palette) {
  // An object that no QML engine created has no engine here, as when the palette is built directly
  // in C++.
  QQmlEngine* engine = qmlEngine(palette);
  if (engine == nullptr) return false;
  // The lookup gives a negative id when the type is not registered; motion then counts as not
  // reduced.
  static const int type = qmlTypeId("DesignSystem", 1, 0, "AppMotion");
  if (type < 0) return false;
  const AppMotion* motion = engine->singletonInstance<AppMotion*>(type);
  return motion != nullptr && motion->reduced();
}

}  // namespace

AppPalette::AppPalette(QObject* parent) : QObject(parent) {
  blendAnimation_.setDuration(200);
  connect(&blendAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setBlend(v.toDouble()); });
}

// dark() changes at once, while the colours follow over the animation.
void AppPalette::switchTo(bool dark, bool animate) {
  setDark(dark);
  // Stopped before either branch, so that a running animation cannot overwrite the value set
  // directly.
  blendAnimation_.stop();
  if (!animate || motionReduced(this)) {
    setBlend(dark ? 1 : 0);
    return;
  }
  // Starting from the current blend avoids a jump when the theme is switched back midway: at 0.4,
  // a return to light runs from 0.4 to 0. Both ends are doubles because QVariantAnimation
  // interpolates only between values of one type.
  blendAnimation_.setStartValue(blend_);
  blendAnimation_.setEndValue(dark ? 1.0 : 0.0);
  blendAnimation_.start();
}

void AppPalette::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
}

// Out-of-range values are clamped first, so setting 1.5 while the blend is already 1 emits
// nothing.
void AppPalette::setBlend(double blend) {
  blend = qBound(0.0, blend, 1.0);
  if (blend == blend_) return;
  blend_ = blend;
  emit paletteChanged();
}

// At either end the table colour is returned as it is, with no interpolation.
QColor AppPalette::mix(QRgb light, QRgb dark) const {
  if (blend_ <= 0) return QColor::fromRgba(light);
  if (blend_ >= 1) return QColor::fromRgba(dark);
  return lerpColor(QColor::fromRgba(light), QColor::fromRgba(dark), blend_);
}

// The enum value is the index into both colour arrays, so their order must follow PaletteField.
QColor AppPalette::field(PaletteField f) const {
  const int i = static_cast<int>(f);
  return mix(lightPalette().colors[i], darkPalette().colors[i]);
}

QColor AppPalette::scrim() const { return mix(lightPalette().scrim, darkPalette().scrim); }

QColor AppPalette::shadowColor() const {
  return mix(lightPalette().shadowColor, darkPalette().shadowColor);
}

// Built from fields that are already blended, so it needs no table entry and follows a theme
// change by itself.
QColor AppPalette::dangerHover() const {
  return lerpColor(field(PaletteField::danger), field(PaletteField::text), 0.12);
}

QColor AppPalette::stripe() const {
  return compositeOver(field(PaletteField::surfaceMuted), 0.55, field(PaletteField::surface));
}

QVariantList AppPalette::satisfaction() const {
  const QList<QColor> light = design_system::satisfaction(lightPalette());
  const QList<QColor> dark = design_system::satisfaction(darkPalette());
  QVariantList out;
  // The light list sets the length; the dark one must be at least as long.
  for (int i = 0; i < light.size(); ++i) out.append(mix(light[i].rgba(), dark[i].rgba()));
  return out;
}

QVariantList AppPalette::chartSeries() const {
  QVariantList out;
  for (size_t i = 0; i < lightPalette().chartSeries.size(); ++i) {
    out.append(mix(lightPalette().chartSeries[i], darkPalette().chartSeries[i]));
  }
  return out;
}

QVariantList AppPalette::tagHues() const {
  QVariantList out;
  for (size_t i = 0; i < lightPalette().tagHues.size(); ++i) {
    out.append(mix(lightPalette().tagHues[i], darkPalette().tagHues[i]));
  }
  return out;
}

QVariantList AppPalette::raisedShadow() const {
  return shadowList(lightPalette().raisedShadow, darkPalette().raisedShadow, blend_);
}

QVariantList AppPalette::overlayShadow() const {
  return shadowList(lightPalette().overlayShadow, darkPalette().overlayShadow, blend_);
}

QStringList AppPalette::tokenNames() const {
  QStringList out;
  for (const ColorToken& t : paletteTokens(lightPalette())) out.append(t.name);
  return out;
}

// Finds the name in the light list and takes the dark colour at the same index, without comparing
// the dark name. Both lists are built anew on each call.
QColor AppPalette::token(const QString& name) const {
  const QList<ColorToken> light = paletteTokens(lightPalette());
  const QList<ColorToken> dark = paletteTokens(darkPalette());
  for (int i = 0; i < light.size(); ++i) {
    if (light[i].name == name) return mix(light[i].color.rgba(), dark[i].color.rgba());
  }
  return {};
}

QColor AppPalette::named(const QString& fieldName) const {
  const auto& names = paletteFieldNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // The position of a name is cast to the enum, so the name table must be in PaletteField order.
    if (fieldName == QLatin1StringView(names[i])) return field(static_cast<PaletteField>(i));
  }
  return {};
}

QColor AppPalette::alpha(const QColor& color, double opacity) const {
  QColor out = color;
  out.setAlphaF(static_cast<float>(opacity));
  return out;
}

}  // namespace tavrel::design_system
