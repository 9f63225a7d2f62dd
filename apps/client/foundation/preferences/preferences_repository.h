#pragma once

#include <QFuture>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// The device's own choices (theme, zoom, automatic-lock delay), which the
// core keeps readable before the vault is unlocked. The readers are
// synchronous so the first frame can use them; the writers complete on the
// application's thread. CorePreferencesRepository calls the core's
// operation of the same name and returns its result unchanged (generated
// from the bridge description and client_repositories.toml beside it).
//
// Thread rules: the application's thread only.
namespace tavrel::client::preferences {

class PreferencesRepository {
 public:
  virtual ~PreferencesRepository() = default;
  virtual bridge::Result<bridge::ThemePreference> themePreference() = 0;
  virtual bridge::Result<bridge::ZoomPreference> zoomPreference() = 0;
  virtual bridge::Result<bridge::AutoLockPreference> autoLockPreference() = 0;
  virtual QFuture<bridge::Result<void>> setThemePreference(bridge::ThemePreference value) = 0;
  virtual QFuture<bridge::Result<void>> setZoomPreference(bridge::ZoomPreference value) = 0;
  virtual QFuture<bridge::Result<void>> setAutoLockPreference(bridge::AutoLockPreference value) = 0;
};

}  // namespace tavrel::client::preferences

#include "client/foundation/preferences/preferences_repository_forwarding.h"

namespace tavrel::client::preferences {

// Every operation goes to its core call unchanged.
class CorePreferencesRepository : public PreferencesRepositoryForwarding {};

}  // namespace tavrel::client::preferences
