/*
 * Passes each preference read and write to the bridge function of the same name. Readers return
 * the result itself and writers the bridge's future; no value is kept here and errors go to the
 * caller as they are.
 */
#include "preferences_repository.h"

#include "client_calls.h"

namespace tavrel::client::preferences {

bridge::Result<bridge::ThemePreference> CorePreferencesRepository::themePreference() {
  // The bridge:: prefix matters in all six methods: without it the name would find the method
  // itself and recurse.
  return bridge::themePreference();
}

bridge::Result<bridge::ZoomPreference> CorePreferencesRepository::zoomPreference() {
  return bridge::zoomPreference();
}

bridge::Result<bridge::AutoLockPreference> CorePreferencesRepository::autoLockPreference() {
  return bridge::autoLockPreference();
}

QFuture<bridge::Result<void>> CorePreferencesRepository::setThemePreference(
    bridge::ThemePreference value) {
  return bridge::setThemePreference(value);
}

QFuture<bridge::Result<void>> CorePreferencesRepository::setZoomPreference(
    bridge::ZoomPreference value) {
  return bridge::setZoomPreference(value);
}

QFuture<bridge::Result<void>> CorePreferencesRepository::setAutoLockPreference(
    bridge::AutoLockPreference value) {
  return bridge::setAutoLockPreference(value);
}

}  // namespace tavrel::client::preferences
