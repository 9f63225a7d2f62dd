/*
 * Combines one desktop setting with the forced override into a single answer to whether motion is
 * reduced. The constructor reads the setting once and connects a GLib handler, which hands the new
 * value to setDesktopAnimationsEnabled(). The destructor undoes both steps if they were taken.
 */
#include "client/design_system/app_motion.h"

#include <QPointF>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace tavrel::design_system {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.interface";
// The signal name in the constructor repeats this key, so the two must change together.
constexpr const char* kKey = "enable-animations";

void onSettingChanged(GSettings* settings, const gchar* /*key*/, gpointer self) {
  static_cast<AppMotion*>(self)->setDesktopAnimationsEnabled(
      g_settings_get_boolean(settings, kKey));
}

}  // namespace

// Each early return leaves settings_ null and desktopEnabled_ true, so without the setting motion
// stays full unless it is forced.
AppMotion::AppMotion(QObject* parent) : QObject(parent) {
  // g_settings_new aborts the process when the schema is not installed, so
  // it is looked up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (schema == nullptr) return;
  const bool hasKey = g_settings_schema_has_key(schema, kKey);
  g_settings_schema_unref(schema);
  if (!hasKey) return;
  GSettings* settings = g_settings_new(kSchema);
  settings_ = settings;
  desktopEnabled_ = g_settings_get_boolean(settings, kKey);
  handler_ =
      g_signal_connect(settings, "changed::enable-animations", G_CALLBACK(onSettingChanged), this);
}

AppMotion::~AppMotion() {
  // The handler holds a raw pointer to this object, so it is disconnected before the reference is
  // dropped.
  if (settings_ != nullptr) {
    g_signal_handler_disconnect(settings_, handler_);
    g_object_unref(settings_);
  }
}

bool AppMotion::reduced() const {
  if (forced_ >= 0) return forced_ == 1;
  return !desktopEnabled_;
}

void AppMotion::setForced(int forced) {
  if (forced == forced_) return;
  const bool before = reduced();
  forced_ = forced;
  if (reduced() != before) emit reducedChanged();
}

// While forced_ is 0 or 1 the value is stored without a signal; it takes effect once forced_ is
// back at -1.
void AppMotion::setDesktopAnimationsEnabled(bool enabled) {
  if (enabled == desktopEnabled_) return;
  const bool before = reduced();
  desktopEnabled_ = enabled;
  if (reduced() != before) emit reducedChanged();
}

QEasingCurve AppMotion::standardCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.2, 0.0), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
  return curve;
}

}  // namespace tavrel::design_system
