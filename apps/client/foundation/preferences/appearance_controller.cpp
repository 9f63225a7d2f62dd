/*
 * Keeps the theme and zoom in memory and answers from there; the repository is read only on
 * construction and on reload. Both select methods pass their steps to selectChoice, which shows
 * the new value, writes it and undoes it on a refusal.
 */
#include "client/foundation/preferences/appearance_controller.h"

namespace tavrel::client::preferences {

using bridge::ThemePreference;
using bridge::ZoomPreference;

AppearanceController::AppearanceController(std::shared_ptr<PreferencesRepository> repository)
    : repository_(std::move(repository)) {
  read();
}

double AppearanceController::zoomFactor() const {
  switch (zoom_) {
    case ZoomPreference::percent80:
      return 0.8;
    case ZoomPreference::percent90:
      return 0.9;
    case ZoomPreference::percent100:
      break;
    case ZoomPreference::percent110:
      return 1.1;
  }
  return 1.0;
}

void AppearanceController::read() {
  // The two reads fall back separately: when the theme cannot be read, a stored zoom of 90 % still
  // applies.
  theme_ = storedChoice([this] { return repository_->themePreference(); }, ThemePreference::system);
  zoom_ =
      storedChoice([this] { return repository_->zoomPreference(); }, ZoomPreference::percent100);
}

void AppearanceController::reload() {
  read();
  emit changed();
}

QFuture<bridge::Result<void>> AppearanceController::selectTheme(ThemePreference theme) {
  // The getter runs again when the write ends, so it must read the member then and not a captured
  // copy; the rollback depends on that comparison.
  return selectChoice<ThemePreference>(
      theme, [this] { return theme_; },
      [this](ThemePreference value) { return repository_->setThemePreference(value); },
      [this](ThemePreference value) { theme_ = value; });
}

QFuture<bridge::Result<void>> AppearanceController::selectZoom(ZoomPreference zoom) {
  return selectChoice<ZoomPreference>(
      zoom, [this] { return zoom_; },
      [this](ZoomPreference value) { return repository_->setZoomPreference(value); },
      [this](ZoomPreference value) { zoom_ = value; });
}

}  // namespace tavrel::client::preferences
