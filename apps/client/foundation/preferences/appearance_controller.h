#pragma once

#include <QFuture>
#include <memory>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/preferences/device_choices.h"
#include "client/foundation/preferences/preferences_repository.h"

// The colour theme and display zoom the application root applies, read
// from the device's preferences when the application starts (the vault
// gate already shows them) and changed by the settings. A change shows at
// once and goes back when the core refuses to store it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::preferences {

class AppearanceController : public DeviceChoices {
  Q_OBJECT

 public:
  // Reads both choices; a failed read gives system and 100 %.
  explicit AppearanceController(std::shared_ptr<PreferencesRepository> repository);

  bridge::ThemePreference theme() const { return theme_; }
  bridge::ZoomPreference zoom() const { return zoom_; }
  // 0.8, 0.9, 1.0 or 1.1.
  double zoomFactor() const;

  // Reads both again and notifies (after a device reset or an erase).
  void reload();
  // Fail with the core's error once the previous value is back.
  QFuture<bridge::Result<void>> selectTheme(bridge::ThemePreference theme);
  QFuture<bridge::Result<void>> selectZoom(bridge::ZoomPreference zoom);

 private:
  void read();

  const std::shared_ptr<PreferencesRepository> repository_;
  bridge::ThemePreference theme_ = bridge::ThemePreference::system;
  bridge::ZoomPreference zoom_ = bridge::ZoomPreference::percent100;
};

}  // namespace tavrel::client::preferences
