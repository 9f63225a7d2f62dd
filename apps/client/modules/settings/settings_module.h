#pragma once

#include "client/foundation/routing/router.h"

// The settings' route: "/settings" inside the shell, showing the settings
// page, with one SettingsController per visit (made from the root's sync
// repository, vault service, session and sync monitor, started at once and
// disposed when the page goes).
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

inline constexpr auto kSettingsPath = "settings";
inline constexpr auto kSettingsPage = "settings";
// The controller's name, as the page asks the navigator for it.
inline constexpr auto kSettingsController = "settings";

routing::Route settingsModule();

}  // namespace tavrel::client::settings
