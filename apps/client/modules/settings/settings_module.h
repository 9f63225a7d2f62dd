#pragma once

#include "router.h"

// The settings' route: "/settings" inside the shell, showing the settings
// page.
//
// Thread rules: the application's thread only.
namespace tavrel::client::settings {

inline constexpr auto kSettingsPath = "settings";
inline constexpr auto kSettingsPage = "settings";

routing::Route settingsModule();

}  // namespace tavrel::client::settings
