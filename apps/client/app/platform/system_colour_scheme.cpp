/*
 * Keeps one dark flag, computed when the QML component completes and again at each colour scheme
 * signal of the registry.
 */
#include "system_colour_scheme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

#include "client/app/platform/platform_registry.h"
#include "runner/services/platform_service_names.h"

namespace tavrel::client::platform {

void SystemColourScheme::componentComplete() {
  // Looked up here because the object has no QML engine yet while its constructor runs.
  registry_ = platformRegistry(qmlEngine(this));
  if (registry_ != nullptr) {
    // Connected by name, since the registry is known only as a QObject.
    connect(registry_, SIGNAL(colorSchemeChanged()), this, SLOT(read()));
  }
  read();
}

void SystemColourScheme::read() {
  bool dark = false;
  if (registry_ != nullptr) {
    dark = registry_->property(platform_services::kColorScheme).toString() == QLatin1String("dark");
  } else {
    // Lightness runs from 0 to 255: a window colour at 40 counts as dark, one at 240 as light.
    dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  }
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
}

}  // namespace tavrel::client::platform
